/*
 * Tests a phrase table in its two forms, text lines of SOURCE, tab and TARGET and a binary index,
 * for what conversion writes and which message malformed input gets. Pairs and Letters translate
 * between readable letters and two-byte text, so that expectations can be written as words.
 * Fixture parses the shared table, and Convert sends one complete run through it while Alones
 * collects the offsets reported by callback. The rejection tests build their own bytes and expect
 * an exact message and an empty table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Phrases.h"

namespace dravon::conv {
namespace {

// Letters stand for two-byte characters: each letter is one pair, so
// cases read as words.  Upper case marks what a phrase wrote.
std::string Pairs(const std::string &letters)
{
    std::string out;
    for (char c : letters) {
        out += '\xB0';
        // A becomes B0 A1 and a, 32 places on, becomes B0 C1, so the two cases never collide and
        // upper case sorts before lower case.
        out += static_cast<char>(0xA1 + (c - 'A'));
    }
    return out;
}

std::string Letters(const std::string &pairs)
{
    std::string out;
    // Comparing i + 1 with the size copes with an empty string, where size() - 1 would wrap, and
    // leaves out an odd last byte.
    for (size_t i = 0; i + 1 < pairs.size(); i += 2)
        out += static_cast<char>('A' + (static_cast<unsigned char>(pairs[i + 1]) - 0xA1));
    return out;
}

// Doubtful characters h, l (written as L where no phrase covers it) and
// o; phrases that overlap, nest, and start two characters before their
// doubtful character.
const char *const kData[][2] = {
    {"h", "h"},     {"l", "L"},   {"o", "o"},     {"ho", "HO"},
    {"hor", "hOR"}, {"ol", "OL"}, {"pqh", "PQH"}, {"wol", "WOl"},
};

Phrases Fixture()
{
    std::string text = "# comment\n";
    std::vector<std::pair<std::string, std::string>> lines;
    // The order of kData matters: single characters first, then phrases, each group ascending by
    // source bytes. That is why o stands before ho; a single character after a phrase is refused
    // as out of order.
    for (const auto &d : kData)
        lines.emplace_back(Pairs(d[0]), Pairs(d[1]));
    for (const auto &[s, t] : lines)
        text += s + "\t" + t + "\n";
    Phrases phrases;
    std::string error;
    // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and this
    // function has to return the table.
    EXPECT_TRUE(
        phrases.Parse(std::vector<unsigned char>(text.begin(), text.end()), error))
        << error;
    return phrases;
}

// Receives the doubtful characters that no phrase covered. Add is static to fit a plain function
// pointer, so self brings the object back in. Byte offsets are halved to character positions: 4
// becomes 2 for the l of hol.
struct Alones {
    std::vector<size_t> offsets;
    static void Add(void *self, size_t offset)
    {
        static_cast<Alones *>(self)->offsets.push_back(offset / 2);
    }
};

// Converts letters as one complete run: the false argument says nothing follows, so all of the
// input must be consumed. The positions reported alone are handed out only if the caller passes a
// vector.
std::string Convert(const Phrases &phrases, const std::string &letters,
                    std::vector<size_t> *alone = nullptr)
{
    const std::string in = Pairs(letters);
    std::string out = in;  // the table writes each character as itself
    Alones a;
    // For an empty run &out[0] is still valid, as it refers to the string's terminator.
    const size_t done = phrases.Convert(
        reinterpret_cast<const unsigned char *>(in.data()), in.size(),
        reinterpret_cast<unsigned char *>(&out[0]), false, &Alones::Add, &a);
    EXPECT_EQ(done, in.size());
    if (alone != nullptr)
        *alone = a.offsets;
    return Letters(out);
}

// In hol the match at 0 takes ho, so ol at 1 gets no chance and l is reported alone at 2. In xhory
// both ho and hor start at the h, and the longer gives hOR. In wolo, wol uses up the first o and
// l, which leaves the last o alone at 3.
TEST(Phrases, LongestMatchLeftToRight)
{
    struct Case {
        const char *description, *input, *output;
        std::vector<size_t> alone;
    };
    const Case cases[] = {
        {"no doubtful character", "abcdef", "abcdef", {}},
        {"a phrase at the start", "hoxy", "HOxy", {}},
        {"in the middle", "xhoy", "xHOy", {}},
        {"at the end", "xyho", "xyHO", {}},
        {"the longer of two wins", "xhory", "xhORy", {}},
        {"the earlier start wins over a later one", "hol", "HOL", {2}},
        {"a later phrase after an earlier one", "hool", "HOOL", {}},
        {"the table's choice, and the default where no phrase applies",
         "hxlxo",
         "hxLxo",
         {0, 2, 4}},
        {"a phrase starting before its doubtful character", "apqhb", "aPQHb", {}},
        {"an earlier phrase takes the start of a later one", "wolo", "WOlo", {3}},
        {"a prefix of a phrase alone is no phrase", "pqx", "pqx", {}},
        {"the one-character run", "l", "L", {0}},
        {"the empty run", "", "", {}},
    };
    const Phrases phrases = Fixture();
    // Set by hor, pqh and wol, the three-character phrases.
    EXPECT_EQ(phrases.LongestChars(), 3u);
    for (const Case &c : cases) {
        std::vector<size_t> alone;
        EXPECT_EQ(Convert(phrases, c.input, &alone), c.output) << c.description;
        EXPECT_EQ(alone, c.alone) << c.description;
    }
}

// A run handed over in two pieces, the first marked as going on, gives
// the whole run's output wherever it is cut.
TEST(Phrases, RunInPiecesGivesTheWholeRunsOutput)
{
    const Phrases phrases = Fixture();
    // Converts to xhORPQHHOLWOlohLaPQHo, with phrases back to back and competing for characters,
    // so that many cuts fall inside a match.
    const std::string run = Pairs("xhorpqhholwolohlapqho");
    const std::string whole = Pairs(Convert(phrases, Letters(run)));
    // Steps of two keep each cut between characters. The first and last cuts leave one of the
    // pieces empty.
    for (size_t cut = 0; cut <= run.size(); cut += 2) {
        std::string out = run;
        auto *o = reinterpret_cast<unsigned char *>(&out[0]);
        const auto *in = reinterpret_cast<const unsigned char *>(run.data());
        // After xh the h has to wait, since the o and r still to come turn it into part of hOR.
        // The result says how many input bytes are finished.
        const size_t done = phrases.Convert(in, cut, o, true);
        // Checked first, because the unsigned difference below would wrap if done were above cut.
        ASSERT_LE(done, cut);
        // What is held back is at most the longest phrase less one character.
        ASSERT_LE(cut - done, 2 * (phrases.LongestChars() - 1)) << cut;
        // Resumes at done and not at cut, so that characters held back are read again together
        // with what follows them.
        phrases.Convert(in + done, run.size() - done, o + done, false);
        ASSERT_EQ(Letters(out), Letters(whole)) << "cut after " << cut / 2;
    }
}

TEST(Phrases, MalformedDataIsRejected)
{
    const std::string h = Pairs("h"), o = Pairs("o"), x = Pairs("x");
    // Each row holds a name, the data and the exact message. The sources ascend as h, o, x, so the
    // rows that are not about order keep to it and fail for their own reason.
    const std::string cases[][3] = {
        {"no tab", h + h + "\n", "line 1: expected SOURCE, a tab and TARGET"},
        {"sides of two lengths", h + "\t" + h + o + "\n",
         "line 1: the two sides differ in length"},
        {"an ASCII byte", "ab\tcd\n", "line 1: not whole two-byte characters"},
        {"an odd length", h + "\xB0\t" + h + "\xB0\n",
         "line 1: not whole two-byte characters"},
        {"out of order", o + "\t" + o + "\n" + h + "\t" + h + "\n",
         "line 2: out of order or given twice"},
        {"twice", h + "\t" + h + "\n" + h + "\t" + o + "\n",
         "line 2: out of order or given twice"},
        {"no final line feed", h + "\t" + h, "line 1: no line feed at the end"},
        {"a phrase with no doubtful character",
         h + "\t" + h + "\n" + x + x + "\t" + h + h + "\n",
         "line 2: a phrase covers no character with several counterparts"},
        {"a character after the phrases",
         h + "\t" + h + "\n" + h + o + "\t" + h + h + "\n" + o + "\t" + o + "\n",
         "line 3: out of order or given twice"},
        {"a comment after the first entry", h + "\t" + h + "\n# late\n",
         "line 2: a comment after the first entry"},
    };
    for (const auto &c : cases) {
        Phrases phrases;
        std::string error;
        EXPECT_FALSE(
            phrases.Parse(std::vector<unsigned char>(c[1].begin(), c[1].end()), error))
            << c[0];
        EXPECT_EQ(error, c[2]) << c[0];
        EXPECT_TRUE(phrases.Empty()) << c[0];
    }
    Phrases phrases;
    std::string error;
    EXPECT_FALSE(phrases.Load("no/such/phrases.txt", error));
    EXPECT_EQ(error, "No such file or directory");
}

// A phrase index's bytes: the header's fields, then body (doubtful
// characters, filter, slots and lines as the fields say).
std::vector<unsigned char> Index(const std::vector<uint32_t> &fields,
                                 const std::string &body)
{
    // With seven fields the header is 8 + 7 * 4 = 36 bytes. The shifts write each field least
    // significant byte first, whatever the byte order of the machine.
    std::string bytes = "DRAVONPX";
    for (uint32_t f : fields)
        for (int b = 0; b < 4; ++b)
            bytes += static_cast<char>(f >> 8 * b);
    bytes += body;
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

std::string U32(uint32_t v)
{
    std::string out;
    for (int b = 0; b < 4; ++b)
        out += static_cast<char>(v >> 8 * b);
    return out;
}

// The rows change one thing and keep the rest consistent. With 24 slots the body really holds 24 *
// 8 bytes, so the count is refused and not the size; the row cut short drops a single eight-byte
// slot. A filter log2 of 3 means 8 bits, hence one filter byte.
TEST(Phrases, MalformedIndexIsRejected)
{
    // version, longest, doubtful, slots, phrases, line bytes, filter bits' log2
    const std::string slots16(8 * 16, '\0'), filter(1, '\0');
    const std::string h = "\xA1\xB0\xA1\xB0" + U32(1);  // B0A1 written as itself
    const struct {
        const char *description;
        std::vector<unsigned char> bytes;
        const char *error;
    } cases[] = {
        {"too short", {'D', 'R', 'A'}, "not a phrase index"},
        {"the text form", std::vector<unsigned char>(40, 'x'), "not a phrase index"},
        {"another version", Index({2, 2, 0, 16, 0, 0, 3}, filter + slots16),
         "a phrase index of another version"},
        {"slots not a power of two",
         Index({1, 2, 0, 24, 0, 0, 3}, filter + std::string(8 * 24, '\0')),
         "a phrase index with impossible counts"},
        {"a phrase too long", Index({1, 33, 0, 16, 0, 0, 3}, filter + slots16),
         "a phrase index with impossible counts"},
        {"cut short", Index({1, 2, 0, 16, 0, 0, 3}, filter + slots16.substr(8)),
         "a phrase index of the wrong size"},
        {"a doubtful ASCII pair",
         Index({1, 2, 1, 16, 0, 0, 3}, "AAAA" + U32(1) + filter + slots16),
         "a phrase index with a doubtful character that is none"},
    };
    for (const auto &c : cases) {
        Phrases phrases;
        std::string error;
        EXPECT_FALSE(phrases.ParseIndex(c.bytes, error)) << c.description;
        EXPECT_EQ(error, c.error) << c.description;
        EXPECT_TRUE(phrases.Empty()) << c.description;
    }
    // Sizes that agree but a slot naming lines that are not there: the
    // index loads, and the slot finds nothing rather than reading past
    // the end.
    std::string slots = slots16;
    const std::string key = "\xB0\xA1\xB0\xA1";
    // A slot is eight bytes: the four key bytes reversed, then a four-byte value. The shift binds
    // before the or, so the value is 1000 * 256 + 5 = 256005, while the header counts 0 line
    // bytes.
    const std::string bad = std::string(key.rbegin(), key.rend()) + U32(1000u << 8 | 5);
    for (size_t h2 = 0; h2 < 16; ++h2)
        slots.replace(8 * h2, 8, bad);  // wherever the hash puts it
    Phrases phrases;
    std::string error;
    // Fatal, since the conversion below says nothing about a table that failed to load.
    ASSERT_TRUE(
        phrases.ParseIndex(Index({1, 2, 1, 16, 1, 0, 3}, h + "\xFF" + slots), error))
        << error;
    const std::string in = Pairs("aa");
    std::string out = in;
    EXPECT_EQ(phrases.Convert(reinterpret_cast<const unsigned char *>(in.data()),
                              in.size(), reinterpret_cast<unsigned char *>(&out[0]),
                              false),
              in.size());
    EXPECT_EQ(out, in);
}

}  // namespace
}  // namespace dravon::conv
