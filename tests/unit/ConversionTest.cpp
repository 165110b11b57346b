// The four conversion entry points, through the public interface.
#include <climits>
#include <memory>
#include <string>

#include "Fixture.h"
#include "dravon.h"

namespace dravon::test {
namespace {

const std::string kMixed = "A\xB0\xA1 \xA4\x40\x9F\xFF\xFF"
                           "B";

std::string Convert(void (*fn)(const char *, char *), const std::string &in)
{
    std::string out(in.size() + 2, '#');
    fn(in.c_str(), &out[0]);
    return out;
}

std::string InPlace(void (*fn)(char *, int32_t), std::string text, int32_t textLen)
{
    fn(&text[0], textLen);
    return text;
}

class ConversionTest : public LibraryTest {
  protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        Put(LocalCharTbl, LocalCharIndex, 0xB0, 0xA1, 0xB0, 0xDA);
        Put(UniCharTbl, UniCharIndex, 0xA4, 0x40, 0xB0, 0xA1);
    }
};

TEST_F(ConversionTest, CopiesUnlessTheFlagIsExactlyOne)
{
    for (int32_t flag : {0, 2, -1, INT32_MIN}) {
        IsGbSystem = flag;
        SCOPED_TRACE(flag);
        const std::string copied = kMixed + std::string("\0#", 2);
        EXPECT_EQ(Convert(Local2UniChar, kMixed), copied);
        EXPECT_EQ(Convert(Uni2LocalChar, kMixed), copied);
        EXPECT_EQ(InPlace(Local2UniChar2, kMixed, 100), kMixed);
        EXPECT_EQ(InPlace(Uni2LocalChar2, kMixed, 100), kMixed);
    }
}

TEST_F(ConversionTest, EachDirectionReadsItsOwnTable)
{
    IsGbSystem = 1;
    // Local: B0 A1 reads entry 1,411 of LocalCharTbl; A4 40 has no entry
    // there.  Uni: A4 40 reads entry 472 of UniCharTbl.
    ASSERT_EQ(LocalCharTbl.entry[1411][1], 0xDA);
    ASSERT_EQ(UniCharTbl.entry[472][1], 0xA1);
    const std::string toUni = "A\xB0\xDA \xA4\x40\x9F\xFF\xFF"
                              "B";
    const std::string toLocal = "A\xB0\xA1 \xB0\xA1\x9F\xFF\xFF"
                                "B";
    EXPECT_EQ(Convert(Local2UniChar, kMixed), toUni + std::string("\0#", 2));
    EXPECT_EQ(Convert(Uni2LocalChar, kMixed), toLocal + std::string("\0#", 2));
    EXPECT_EQ(InPlace(Local2UniChar2, kMixed, 1), toUni);
    EXPECT_EQ(InPlace(Uni2LocalChar2, kMixed, 4096), toLocal);
}

TEST_F(ConversionTest, EmptyInputWritesTheTerminator)
{
    IsGbSystem = 1;
    EXPECT_EQ(Convert(Local2UniChar, ""), std::string("\0#", 2));
    EXPECT_EQ(InPlace(Local2UniChar2, "", 1), "");
}

// Zero tables, as after a failed InitCharTbl on a GB system, keep the text.
TEST_F(ConversionTest, ZeroTablesKeepTheText)
{
    IsGbSystem = 1;
    Fill(LocalCharTbl, 0, 0);
    EXPECT_EQ(Convert(Local2UniChar, kMixed), kMixed + std::string("\0#", 2));
}

TEST_F(ConversionTest, InPlaceGateOnTextLen)
{
    IsGbSystem = 1;
    const std::string converted = "A\xB0\xDA \xA4\x40\x9F\xFF\xFF"
                                  "B";
    const struct {
        int32_t textLen;
        bool admitted;
    } cases[] = {{1, true},   {4, true},     {4096, true},       {0, false},
                 {-1, false}, {4097, false}, {INT32_MIN, false}, {INT32_MAX, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.textLen);
        EXPECT_EQ(InPlace(Local2UniChar2, kMixed, c.textLen),
                  c.admitted ? converted : kMixed);
    }
    Local2UniChar2(nullptr, 10);
    Uni2LocalChar2(nullptr, 10);
}

// Converted up to the terminator whatever textLen says; what lies behind
// the terminator is never touched.
TEST_F(ConversionTest, InPlaceStopsAtTheTerminator)
{
    IsGbSystem = 1;
    std::string buffer = Bytes("\xB0\xA1\x00\xB0\xA1");
    Local2UniChar2(&buffer[0], 5);
    EXPECT_EQ(buffer, Bytes("\xB0\xDA\x00\xB0\xA1"));
}

// A string that ends in a lone lead byte, in a buffer of exactly its size.
TEST_F(ConversionTest, LoneLeadByteAtTheEndStaysInsideTheBuffer)
{
    IsGbSystem = 1;
    const char text[] = "\xB0\xA1\xB0";
    auto exact = std::make_unique<char[]>(sizeof text);
    std::memcpy(exact.get(), text, sizeof text);
    Local2UniChar2(exact.get(), 3);
    EXPECT_EQ(std::string(exact.get(), sizeof text), Bytes("\xB0\xDA\xB0\x00"));
    auto out = std::make_unique<char[]>(sizeof text);
    Local2UniChar(text, out.get());
    EXPECT_EQ(std::string(out.get(), sizeof text), Bytes("\xB0\xDA\xB0\x00"));
}

// Up to 4,095 bytes and the terminator fit the scratch area; one more byte
// and the string is refused whole, without reading past 4,096 bytes.
TEST_F(ConversionTest, InPlaceLengthLimit)
{
    IsGbSystem = 1;
    for (size_t length : {4094u, 4095u, 4096u, 5000u}) {
        SCOPED_TRACE(length);
        std::string text;
        while (text.size() < length)
            text += text.size() + 1 == length ? "x" : "\xB0\xA1";
        std::string expected(text.size() + 1, '\0');
        if (length < 4096)
            Local2UniChar(text.c_str(), &expected[0]);
        else
            expected.assign(text.c_str(), text.size() + 1);
        auto buffer = std::make_unique<char[]>(text.size() + 1);
        std::memcpy(buffer.get(), text.c_str(), text.size() + 1);
        Local2UniChar2(buffer.get(), 4096);
        EXPECT_EQ(std::string(buffer.get(), text.size() + 1), expected);
    }
    // No terminator anywhere in the 4,096 bytes the caller owns.
    auto unterminated = std::make_unique<char[]>(4096);
    std::memset(unterminated.get(), 'x', 4096);
    Local2UniChar2(unterminated.get(), 4096);
    EXPECT_EQ(std::string(unterminated.get(), 4096), std::string(4096, 'x'));
}

}  // namespace
}  // namespace dravon::test
