// The phrase index as the converter reads it: the matcher's choices on the
// fixture phrases, every part of an index checked against the others, and
// the shipped indexes read as the builder wrote them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Support.h"
#include "converter/PhraseIndex.h"
#include "converter/PhraseMatcher.h"

namespace dravon::test {
namespace {

using converter::PhraseIndex;

Bytes FixtureIndex()
{
    return ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/phrases-gb-big5.idx");
}

const PhraseIndex &Fixture()
{
    static const PhraseIndex index = [] {
        PhraseIndex read;
        std::string reason;
        EXPECT_TRUE(read.Read(FixtureIndex(), reason)) << reason;
        return read;
    }();
    return index;
}

std::string AsLetters(const Bytes &pairs)
{
    std::string out;
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        out += static_cast<char>(pairs[i + 1] >= 0xC1 ? 'A' + (pairs[i + 1] - 0xC1)
                                                      : 'a' + (pairs[i + 1] - 0xA1));
    return out;
}

void AddAlone(void *alone, size_t offset)
{
    static_cast<std::vector<size_t> *>(alone)->push_back(offset / 2);
}

// The run's letters as the matcher writes them, where the table writes
// each character as itself; the characters decided alone in alone.
std::string Match(const std::string &letters, std::vector<size_t> &alone)
{
    const Bytes in = Letters(letters);
    Bytes out = in;
    const size_t done = MatchPhrases(Fixture(), in.data(), in.size(), out.data(), false,
                                     nullptr, 0, AddAlone, &alone);
    EXPECT_EQ(done, in.size());
    return AsLetters(out);
}

TEST(PhraseMatcher, LongestMatchLeftToRight)
{
    struct Case {
        const char *description, *input, *output;
        std::vector<size_t> alone;
    };
    const Case cases[] = {
        {"no doubtful character", "efgijk", "efgijk", {}},
        {"a phrase at the start", "hoxy", "HOxy", {}},
        {"in the middle", "xhoy", "xHOy", {}},
        {"at the end", "xyho", "xyHO", {}},
        {"the longer of two wins", "xhory", "xhORy", {}},
        {"the earlier start wins over a later one", "hol", "HOL", {2}},
        {"a later phrase after an earlier one", "hool", "HOOL", {}},
        {"the table's choice, and the single where no phrase applies",
         "hxlxo",
         "hxLxo",
         {0, 2, 4}},
        {"a phrase starting before its doubtful character", "epqhf", "ePQHf", {}},
        {"an earlier phrase takes the start of a later one", "wolo", "WOlo", {3}},
        {"a prefix of a phrase alone is no phrase", "pqx", "pqx", {}},
        {"nested phrases, the longest first", "abcdcab", "PQRSCAB", {}},
        {"the longest that fits the run", "abce", "xyze", {}},
        {"the one-character run", "l", "L", {0}},
        {"the empty run", "", "", {}},
    };
    EXPECT_EQ(Fixture().LongestChars(), 4u);
    for (const Case &c : cases) {
        std::vector<size_t> alone;
        EXPECT_EQ(Match(c.input, alone), c.output) << c.description;
        EXPECT_EQ(alone, c.alone) << c.description;
    }
}

// A run handed over in two pieces, the first marked as going on, gives
// the whole run's output wherever it is cut, holding back no more than
// the longest phrase less one character.
TEST(PhraseMatcher, RunInPiecesGivesTheWholeRunsOutput)
{
    const Bytes run = Letters("xhorpqhholwolohlapqhoabcdcabdcab");
    std::vector<size_t> alone;
    const std::string whole = Match(AsLetters(run), alone);
    for (size_t cut = 0; cut <= run.size(); cut += 2) {
        Bytes out = run;
        const size_t done = MatchPhrases(Fixture(), run.data(), cut, out.data(), true,
                                         nullptr, 0, nullptr, nullptr);
        ASSERT_LE(done, cut);
        ASSERT_LE(cut - done, converter::HoldBackFor(Fixture())) << cut;
        MatchPhrases(Fixture(), run.data() + done, run.size() - done, out.data() + done,
                     false, nullptr, 0, nullptr, nullptr);
        ASSERT_EQ(AsLetters(out), whole) << "cut after " << cut / 2;
    }
}

// Where each part of an index lies, by data/README.md's layout.
struct Layout {
    size_t doubts, filter, slots, lines;
    uint32_t slotCount, lineBytes;
};

uint32_t U32(const Bytes &b, size_t at)
{
    return static_cast<uint32_t>(b[at] | b[at + 1] << 8 | b[at + 2] << 16) |
           static_cast<uint32_t>(b[at + 3]) << 24;
}

void PutU32(Bytes &b, size_t at, uint32_t v)
{
    for (size_t k = 0; k < 4; ++k)
        b[at + k] = static_cast<unsigned char>(v >> 8 * k);
}

Layout LayoutOf(const Bytes &b)
{
    Layout l{};
    l.doubts = 36;
    l.filter = l.doubts + 8 * size_t{U32(b, 16)};
    l.slots = l.filter + (size_t{1} << U32(b, 32)) / 8;
    l.slotCount = U32(b, 20);
    l.lines = l.slots + 8 * size_t{l.slotCount};
    l.lineBytes = U32(b, 28);
    return l;
}

// The offset in the lines of the line whose source is letters.
size_t LineAt(const Bytes &b, const std::string &letters)
{
    const Layout l = LayoutOf(b);
    const Bytes source = Letters(letters);
    Bytes key = source;
    key.push_back('\t');
    for (size_t at = l.lines; at < b.size();) {
        if (std::equal(key.begin(), key.end(),
                       b.begin() + static_cast<std::ptrdiff_t>(at)))
            return at;
        while (b[at] != '\n')
            ++at;
        ++at;
    }
    ADD_FAILURE() << "no line " << letters;
    return 0;
}

TEST(PhraseIndex, EveryPartIsCheckedAgainstTheOthers)
{
    const Bytes good = FixtureIndex();
    const Layout l = LayoutOf(good);
    struct Case {
        const char *description;
        Bytes bytes;
        std::string reason;
    };
    std::vector<Case> cases;
    auto add = [&](const char *description, const std::string &reason, auto change) {
        Bytes b = good;
        change(b);
        cases.push_back(Case{description, b, reason});
    };
    add("too short", "not a phrase index", [](Bytes &b) { b.resize(20); });
    add("the text form", "not a phrase index", [](Bytes &b) { b[0] = '#'; });
    add("another version", "a phrase index of another version",
        [](Bytes &b) { PutU32(b, 8, 2); });
    add("slots not a power of two", "a phrase index with impossible counts",
        [](Bytes &b) { PutU32(b, 20, U32(b, 20) + 1); });
    add("a phrase too long", "a phrase index with impossible counts",
        [](Bytes &b) { PutU32(b, 12, 33); });
    add("cut short", "a phrase index of the wrong size", [](Bytes &b) { b.pop_back(); });
    add("a doubtful ASCII pair", "a phrase index with a doubtful character that is none",
        [&](Bytes &b) { b[l.doubts + 1] = 'A'; });
    add("doubtful characters out of order",
        "a phrase index whose doubtful characters are out of order", [&](Bytes &b) {
            std::swap_ranges(b.begin() + static_cast<std::ptrdiff_t>(l.doubts),
                             b.begin() + static_cast<std::ptrdiff_t>(l.doubts + 8),
                             b.begin() + static_cast<std::ptrdiff_t>(l.doubts + 8));
        });
    add("no offsets for a doubtful character",
        "phrase 1 of the index: not in the tables of its doubtful characters",
        [&](Bytes &b) { PutU32(b, l.doubts + 4, 0); });
    add("an empty filter",
        "phrase 1 of the index: not in the tables of its doubtful characters",
        [&](Bytes &b) {
            std::fill(b.begin() + static_cast<std::ptrdiff_t>(l.filter),
                      b.begin() + static_cast<std::ptrdiff_t>(l.slots), 0);
        });
    add("a used slot cleared", "a phrase index whose slots disagree with its lines",
        [&](Bytes &b) {
            size_t at = l.slots;
            while (U32(b, at) == 0)
                at += 8;
            PutU32(b, at, 0);
        });
    add("a slot counting one line too many",
        "a phrase index whose slots disagree with its lines", [&](Bytes &b) {
            size_t at = l.slots;
            while (U32(b, at) == 0)
                at += 8;
            PutU32(b, at + 4, U32(b, at + 4) + 1);
        });
    add("a phrase too few in the header",
        "a phrase index whose header disagrees with its lines",
        [](Bytes &b) { PutU32(b, 24, U32(b, 24) - 1); });
    add("an ASCII byte in a target",
        "phrase 1 of the index: not whole two-byte characters",
        [&](Bytes &b) { b[l.lines + 5] = 'a'; });
    add("no tab",
        "phrase 1 of the index: not SOURCE, a tab, TARGET of its length and a line feed",
        [&](Bytes &b) { b[l.lines + 4] = 0xB0; });
    add("sides of two lengths",
        "phrase 1 of the index: not SOURCE, a tab, TARGET of its length and a line feed",
        [&](Bytes &b) { b[l.lines + 9] = 'x'; });
    add("two phrases swapped", "phrase 2 of the index: out of order or given twice",
        [&](Bytes &b) {
            // ab XY and abc xyz: the first five bytes, then the rest.
            const size_t ab = LineAt(b, "ab"), abc = LineAt(b, "abc");
            Bytes lines(b.begin() + static_cast<std::ptrdiff_t>(ab),
                        b.begin() + static_cast<std::ptrdiff_t>(abc + 14));
            Bytes swapped(lines.begin() + 10, lines.end());
            swapped.insert(swapped.end(), lines.begin(), lines.begin() + 10);
            std::copy(swapped.begin(), swapped.end(),
                      b.begin() + static_cast<std::ptrdiff_t>(ab));
        });
    add("a phrase without a doubtful character",
        "phrase 12 of the index: covers no character with several counterparts",
        [&](Bytes &b) { b[LineAt(b, "pqh") + 5] = 0xB7; });
    for (const Case &c : cases) {
        PhraseIndex index;
        std::string reason;
        EXPECT_FALSE(index.Read(c.bytes, reason)) << c.description;
        EXPECT_EQ(reason, c.reason) << c.description;
        EXPECT_TRUE(index.Empty()) << c.description;
    }
    PhraseIndex index;
    std::string reason;
    EXPECT_TRUE(index.Read(good, reason)) << reason;
}

// The shipped indexes as the builder wrote them: their hashes and
// layout are the reader's.
TEST(PhraseIndex, TheShippedIndexesAreRead)
{
    for (const char *name : {"phrases-gb-big5.idx", "phrases-big5-gb.idx"}) {
        PhraseIndex index;
        std::string reason;
        EXPECT_TRUE(
            index.Read(ReadFile(std::string(DRAVON_SHIPPED_DATA) + "/" + name), reason))
            << name << ": " << reason;
        EXPECT_FALSE(index.Empty()) << name;
    }
}

}  // namespace
}  // namespace dravon::test
