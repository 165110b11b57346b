/*
 * Checks the two steps between a locale and a code page number: LocaleCodePage turns a locale's
 * name into decimal text, and ReadCodePage turns such text into a number within a byte bound.
 * Neither reports an error: unreadable text gives 0, and an unknown or null locale gives "437".
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "frame/IsGbSystem.h"
#include "frame/LocaleCodePage.h"

namespace dravon {
namespace {

TEST(CodePage, ReadsDecimalTextAsAtoiDoes)
{
    // Reading stops at the first byte that does not fit, so "9 36" gives 9. Byte A0 does not count
    // as white space, and numbers too large for an int32_t end at its limits.
    const struct {
        const char *text;
        int32_t value;
    } cases[] = {
        {"936", 936},
        {" 936", 936},
        {"\t936", 936},
        {"\n\v\f\r 936", 936},
        {"936abc", 936},
        {"+936", 936},
        {"0936", 936},
        {"-936", -936},
        {"950", 950},
        {"437", 437},
        {"", 0},
        {"abc", 0},
        {"+-936", 0},
        {"- 936", 0},
        {"9 36", 9},
        {"\xA0"
         "936",
         0},
        {"99999999999999999999", INT32_MAX},
        {"-99999999999", INT32_MIN},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ReadCodePage(c.text, std::strlen(c.text) + 1), c.value)
            << '"' << c.text << '"';
}

// The reading ends at the bound even without a terminator there.
TEST(CodePage, ReadsNoFurtherThanItsBound)
{
    // No terminator follows, so only the bound can stop the reading: with 2 it gives 9 * 10 + 3 =
    // 93.
    const char text[] = {'9', '3', '6'};
    EXPECT_EQ(ReadCodePage(text, 3), 936);
    EXPECT_EQ(ReadCodePage(text, 2), 93);
    EXPECT_EQ(ReadCodePage(text, 0), 0);
}

TEST(CodePage, LocaleNamesGiveTheirCodePage)
{
    const struct {
        const char *locale;
        const char *codePage;
    } cases[] = {
        {"zh_CN.UTF-8", "936"}, {"zh_CN.GB2312", "936"},
        {"zh_SG.GBK", "936"},   {"zh", "936"},
        {"zh_CN", "936"},       {"zh.UTF-8", "936"},
        {"zh_CN@x", "936"},     {"zh_TW.UTF-8", "950"},
        {"zh_HK", "950"},       {"zh_MO.Big5", "950"},
        {"en_US.UTF-8", "437"}, {"C", "437"},
        {"POSIX", "437"},       {"", "437"},
        {nullptr, "437"},       {"zhx", "437"},
        {"zh_CNX", "437"},      {"zh_XX", "437"},
        {"zh_cn", "437"},       {"ja_JP.UTF-8", "437"},
    };
    for (const auto &c : cases)
        EXPECT_STREQ(LocaleCodePage(c.locale), c.codePage)
            << (c.locale ? c.locale : "(null)");
}

}  // namespace
}  // namespace dravon
