/*
 * Checks the scan functions byte for byte against one small handmade table. MakeTable fills it
 * through Put, the first test runs terminated strings through ConvertChars under either layout,
 * and the second runs counted spans through ConvertSpan. Both fill the output with '#' beforehand,
 * so a write past the expected end shows as a mismatch.
 */
#include <string>

#include "Fixture.h"
#include "convert/ConvertChars.h"

namespace dravon::test {
namespace {

struct ScanCase {
    const char *name;
    KeyLayout layout;
    std::string in;
    std::string out;
};

// The table both layouts read in these cases: a few counterparts, and the
// kinds of entry that must keep their pair.
CharTbl MakeTable()
{
    // Entry 0 stays zero, because Put accepts no record below 0; the record -1 cases depend on
    // that to keep their pair.
    CharTbl t{};
    Put(t, LocalCharIndex, 0xB0, 0xA1, 0xB0, 0xDA);  // record 1,410
    Put(t, LocalCharIndex, 0xA1, 0xA1, 0xA1, 0x40);  // record 0
    Put(t, LocalCharIndex, 0xAE, 0xFD, 0xC1, 0xC2);  // record 1,314
    Put(t, LocalCharIndex, 0xB0, 0xA2, 0x20, 0xAA);  // marked, second byte ignored
    // Copied into the output, a zero byte would end the string early, so the pair must stay
    // whichever of its two bytes is zero.
    Put(t, LocalCharIndex, 0xB0, 0xA3, 0xB3, 0x00);  // holds a zero byte
    Put(t, LocalCharIndex, 0xB0, 0xA4, 0x00, 0xB3);  // holds a zero byte
    Put(t, UniCharIndex, 0xA4, 0x40, 0xB0, 0xA1);    // record 471
    Put(t, UniCharIndex, 0xA4, 0xA2, 0xC6, 0xC7);    // column 64, as trail 0x80
    return t;
}

TEST(ConvertChars, ScansPairsAndSingleBytes)
{
    // Expected strings are as long as their inputs. Some literals are split because a hex escape
    // swallows every hex digit after it. B0 41 gives 1410 - 96 = 1314, the record of AE FD, hence
    // C1 C2.
    const ScanCase cases[] = {
        {"single bytes", LocalCharIndex, "plain text\n\x01\x7F", "plain text\n\x01\x7F"},
        {"a pair between singles", LocalCharIndex,
         "A\xB0\xA1"
         "B",
         "A\xB0\xDA"
         "B"},
        {"80..9F are single bytes", LocalCharIndex, "\x9F\xA1\xA1\x80\x81",
         "\x9F\xA1\x40\x80\x81"},
        {"A0 FF reads record 0", LocalCharIndex, "\xA0\xFF", "\xA1\x40"},
        {"trail below A0 taken as trail", LocalCharIndex, "\xB0\x41", "\xC1\xC2"},
        {"no-counterpart mark keeps", LocalCharIndex, "\xB0\xA2", "\xB0\xA2"},
        {"zero trail keeps", LocalCharIndex, "\xB0\xA3", "\xB0\xA3"},
        {"zero lead keeps", LocalCharIndex, "\xB0\xA4", "\xB0\xA4"},
        {"unfilled entry keeps", LocalCharIndex,
         "\xB0\xA5"
         "x",
         "\xB0\xA5"
         "x"},
        {"record -1 keeps", LocalCharIndex, "\xA1\xA0\xA0\xFE", "\xA1\xA0\xA0\xFE"},
        {"below record -1 keeps", LocalCharIndex, "\xA0\x01\xA1\x41", "\xA0\x01\xA1\x41"},
        {"lone lead at the end", LocalCharIndex, "A\xB0\xA1\xB0", "A\xB0\xDA\xB0"},
        {"Big5 pair", UniCharIndex, "\xA4\x40", "\xB0\xA1"},
        {"Big5 trail 80 as A2", UniCharIndex, "\xA4\x80\xA4\xA2", "\xC6\xC7\xC6\xC7"},
        {"Big5 below record -1 keeps", UniCharIndex, "\xA1\x3E\xA0\x01",
         "\xA1\x3E\xA0\x01"},
        {"empty", LocalCharIndex, "", ""},
    };
    static const CharTbl table = MakeTable();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Of the two spare bytes the first must become the terminator and the second must stay
        // '#'.
        std::string out(c.in.size() + 2, '#');
        ConvertChars(reinterpret_cast<const unsigned char *>(c.in.c_str()),
                     reinterpret_cast<unsigned char *>(&out[0]), table, c.layout);
        EXPECT_EQ(out, c.out + std::string("\0#", 2));
    }
}

// A span converts each run between NUL bytes as a string of its own, and
// tells when it ended on a lead byte.
TEST(ConvertChars, SpanConvertsRunsBetweenNulBytes)
{
    static const CharTbl table = MakeTable();
    // The result is the span's length, or one less when its last byte is a lead without a trail: 7
    // bytes ending in B0 give 6. A lone A1 and an empty span both give 0, so a caller has to
    // compare with the length.
    const struct {
        std::string in, out;
        size_t result;
    } cases[] = {
        {Bytes("\xB0\xA1\x00\xB0\xA1\x00\xB0"), Bytes("\xB0\xDA\x00\xB0\xDA\x00\xB0"), 6},
        {Bytes("\xB0\x00\xB0\xA1"), Bytes("\xB0\x00\xB0\xDA"), 4},
        {Bytes("\x00\x00"), Bytes("\x00\x00"), 2},
        {Bytes("\xB0\xA1\xB0\xA1"), Bytes("\xB0\xDA\xB0\xDA"), 4},
        {Bytes("\xA1"), Bytes("\xA1"), 0},
        {Bytes(""), Bytes(""), 0},
    };
    for (const auto &c : cases) {
        std::string out(c.in.size() + 1, '#');
        const size_t result = ConvertSpan(
            reinterpret_cast<const unsigned char *>(c.in.data()), c.in.size(),
            reinterpret_cast<unsigned char *>(&out[0]), table, LocalCharIndex);
        EXPECT_EQ(out, c.out + "#") << testing::PrintToString(c.in);
        EXPECT_EQ(result, c.result) << testing::PrintToString(c.in);
    }
}

}  // namespace
}  // namespace dravon::test
