// The phrase index as the converter reads it: the matcher's choices on the
// fixture's phrases and word model, damaged and impossible indexes
// rejected, and the shipped indexes and the fuzz target's seeds read as
// the builder wrote them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "IndexSeal.h"
#include "Support.h"
#include "converter/Checksum.h"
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
    static const PhraseIndex *const index = [] {
        auto *read = new PhraseIndex;
        std::string reason;
        EXPECT_TRUE(read->Read(FixtureIndex(), reason)) << reason;
        return read;
    }();
    return *index;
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
    const size_t done = MatchPhrases(Fixture(), in.data(), 0, in.size(), out.data(),
                                     false, nullptr, 0, AddAlone, &alone);
    EXPECT_EQ(done, in.size());
    return AsLetters(out);
}

// The fixture's word model (tests/fixtures/words.txt): a doubtful
// character takes what the phrases covering it agree on, else what the
// cheapest path of words around it writes.
TEST(PhraseMatcher, ChoosesByTheWordModel)
{
    struct Case {
        const char *description, *input, *output;
        std::vector<size_t> alone;
    };
    const Case cases[] = {
        {"no doubtful character", "efgijk", "efgijk", {}},
        {"no phrase: each doubtful character alone", "hxlxo", "hxLxo", {0, 2, 4}},
        {"a phrase alone", "ab", "XY", {}},
        {"a phrase against the single, and one agreeing with it", "xolx", "xOLx", {}},
        {"a tie of totals goes to the longer word", "hol", "HOL", {}},
        {"the lexicon word lo over the phrase ol", "olo", "oLo", {0, 2}},
        {"the longest phrase where it costs least", "bcd", "Ucd", {}},
        {"a lexicon word holding a phrase writes the phrase", "hox", "HOx", {}},
        {"a phrase starting before its doubtful character", "epqhf", "epqHf", {}},
        {"only doubtful characters change", "wolo", "wOlo", {3}},
        {"the one-character run", "l", "L", {0}},
        {"the empty run", "", "", {}},
    };
    EXPECT_EQ(Fixture().LongestChars(), 4u);
    EXPECT_EQ(Fixture().Reach(), 4u);  // the window, one more than the longest less one
    for (const Case &c : cases) {
        std::vector<size_t> alone;
        EXPECT_EQ(Match(c.input, alone), c.output) << c.description;
        EXPECT_EQ(alone, c.alone) << c.description;
    }
}

// A run handed over in two pieces, the first marked as going on, gives
// the whole run's output wherever it is cut, holding back the reach of a
// decision and reading as much before the rest.
TEST(PhraseMatcher, RunInPiecesGivesTheWholeRunsOutput)
{
    const Bytes run = Letters("xhorpqhholwolohlapqhoabcdcabdcabolohoxbcd");
    std::vector<size_t> alone;
    const std::string whole = Match(AsLetters(run), alone);
    const size_t holdBack = converter::HoldBackFor(Fixture());
    for (size_t cut = 0; cut <= run.size(); cut += 2) {
        Bytes out = run;
        const size_t done = MatchPhrases(Fixture(), run.data(), 0, cut, out.data(), true,
                                         nullptr, 0, nullptr, nullptr);
        ASSERT_EQ(done, cut > holdBack ? cut - holdBack : 0) << cut;
        const size_t before = std::min(done, holdBack);
        MatchPhrases(Fixture(), run.data() + done, before, run.size() - done,
                     out.data() + done, false, nullptr, 0, nullptr, nullptr);
        ASSERT_EQ(AsLetters(out), whole) << "cut after " << cut / 2;
    }
}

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

// An index with its checksums made to fit its bytes again.
Bytes Sealed(Bytes b)
{
    model::SealPhraseIndex(b);
    return b;
}

TEST(PhraseIndex, DamagedOrImpossibleIndexesAreRejected)
{
    const Bytes good = FixtureIndex();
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
    const std::string checksum =
        "a phrase index whose checksum does not match its content";
    // The fixture's body is one block, which holds the doubtful
    // characters that opening reads.
    const std::string block = "block 1 of 1 (bytes 80 to " +
                              std::to_string(good.size() - 1) +
                              ") does not match its checksum";
    add("too short", "not a phrase index", [](Bytes &b) { b.resize(10); });
    add("the text form", "not a phrase index", [](Bytes &b) { b[0] = '#'; });
    add("another version", "a phrase index of another version",
        [](Bytes &b) { PutU32(b, 8, 1); });
    add("only a header's start", "a phrase index of the wrong size",
        [](Bytes &b) { b.resize(40); });
    add("cut short", "a phrase index of the wrong size", [](Bytes &b) { b.pop_back(); });
    add("a byte more", "a phrase index of the wrong size",
        [](Bytes &b) { b.push_back(0); });
    for (size_t at : {size_t{16}, size_t{75}})
        add("a byte of the header's checksum or the directory changed", checksum,
            [at](Bytes &b) { b[at] ^= 0x40; });
    for (size_t at : {size_t{80}, good.size() / 2, good.size() - 1})
        add("a byte of the body changed", block, [at](Bytes &b) { b[at] ^= 0x40; });
    add("two bytes of a line zeroed", block, [](Bytes &b) {
        b[b.size() - 3] = 0;
        b[b.size() - 2] = 0;
    });
    // Sealed again, as a file made to pass the checksum would be.
    add("slots not a power of two", "a phrase index with impossible counts",
        [](Bytes &b) { b = Sealed((PutU32(b, 36, U32(b, 36) + 1), b)); });
    add("a word too long", "a phrase index with impossible counts",
        [](Bytes &b) { b = Sealed((PutU32(b, 24, 33), b)); });
    add("a window too wide", "a phrase index with impossible counts",
        [](Bytes &b) { b = Sealed((PutU32(b, 28, 32), b)); });
    add("a characters' table past the last pair", "a phrase index with impossible counts",
        [](Bytes &b) { b = Sealed((PutU32(b, 56, 0xFFFF), b)); });
    add("blocks of another size", "a phrase index with impossible counts",
        [](Bytes &b) { b = Sealed((PutU32(b, 12, 13), b)); });
    add("a block too many", "a phrase index of the wrong size", [](Bytes &b) {
        PutU32(b, 68, 2);
        b.insert(b.begin() + 80, 8, 0);
        b = Sealed(b);
    });
    add("more lines than the file", "a phrase index of the wrong size",
        [](Bytes &b) { b = Sealed((PutU32(b, 44, U32(b, 44) + 1), b)); });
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

// The checksum is XXH64 with seed 0, as `xxhsum -H64` gives it.
TEST(PhraseIndex, TheChecksumIsXxh64)
{
    const unsigned char text[] =
        "The quick brown fox jumps over the lazy dog, twice over.";
    EXPECT_EQ(converter::Checksum(text, 0), 0xEF46DB3751D8E999u);
    EXPECT_EQ(converter::Checksum(text, 3), 0x4108F90B5DE14D15u);  // "The"
    EXPECT_EQ(converter::Checksum(text, sizeof text - 1), 0xFB9F56CED8AD4FC4u);
}

// The shipped indexes as the builder wrote them: their hashes, layout
// and checksum are the reader's.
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

// The phrase index fuzz target's seeds hold the fixture's indexes as the
// builder writes them: a seed the reader rejects would leave the matcher
// to what mutations happen to find.
TEST(PhraseIndex, TheFuzzSeedsHoldTheFixtureIndexes)
{
    const struct {
        const char *seed, *index;
    } seeds[] = {{"fixture", "phrases-gb-big5.idx"}, {"big5-gb", "phrases-big5-gb.idx"}};
    for (const auto &s : seeds) {
        // A byte, a little-endian uint32 n, n bytes of index, then a run.
        const Bytes seed =
            ReadFile(std::string(DRAVON_FUZZ_CORPUS) + "/phraseindex/" + s.seed);
        ASSERT_GE(seed.size(), 5u) << s.seed;
        const size_t n = seed[1] | seed[2] << 8 | seed[3] << 16 | size_t{seed[4]} << 24;
        ASSERT_GE(seed.size() - 5, n) << s.seed;
        EXPECT_EQ(
            Bytes(seed.begin() + 5, seed.begin() + 5 + static_cast<std::ptrdiff_t>(n)),
            ReadFile(std::string(DRAVON_FIXTURE_DATA) + "/" + s.index))
            << s.seed << " holds another index than " << s.index
            << ": put the fixture's in its place (fuzz/PhraseIndexFuzzer.cpp)";
    }
}

}  // namespace
}  // namespace dravon::test
