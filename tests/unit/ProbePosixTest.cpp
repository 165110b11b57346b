// The POSIX probe: the system default locale comes from the environment.
#include <cstdlib>
#include <optional>
#include <string>

#include "Fixture.h"
#include "dravon.h"

namespace dravon::test {
namespace {

// Lets each test choose its own locale variables and puts the earlier ones back afterwards. The
// environment belongs to the whole process, so a change left behind would reach later tests.
class ProbeTest : public LibraryTest {
  protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        for (int k = 0; k < 3; ++k) {
            const char *value = std::getenv(kNames[k]);
            // Copied into a string, because the pointer from getenv may go stale once the variable
            // is changed. An unset variable is kept as nullopt, distinct from an empty one.
            saved_[k] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    void TearDown() override
    {
        for (int k = 0; k < 3; ++k)
            Set(kNames[k], saved_[k] ? saved_[k]->c_str() : nullptr);
        LibraryTest::TearDown();
    }
    // A null value removes the variable; the 1 makes setenv replace a value already there.
    static void Set(const char *name, const char *value)
    {
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Sets or clears all three each time, so nothing from the surrounding environment or the
    // previous case can decide.
    static void Locale(const char *all, const char *ctype, const char *lang)
    {
        Set("LC_ALL", all);
        Set("LC_CTYPE", ctype);
        Set("LANG", lang);
    }

    static constexpr const char *kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
    std::optional<std::string> saved_[3];
};

TEST_F(ProbeTest, FirstNonEmptyVariableDecides)
{
    // An empty variable is passed over like an unset one, so the third row is decided by LC_CTYPE.
    // In the second row C is not empty and ends the search with 0, despite the zh_CN values after
    // it.
    const struct {
        const char *all, *ctype, *lang;
        int32_t gb;
    } cases[] = {
        {"zh_CN.UTF-8", nullptr, nullptr, 1},
        {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", 0},
        {"", "zh_CN.UTF-8", "C", 1},
        {nullptr, "", "zh_SG.GBK", 1},
        {nullptr, nullptr, "zh_TW.UTF-8", 0},
        {nullptr, nullptr, nullptr, 0},
        {"", "", "", 0},
    };
    for (const auto &c : cases) {
        Locale(c.all, c.ctype, c.lang);
        EXPECT_EQ(IsGbCodePage(), c.gb)
            << (c.all ? c.all : "-") << ' ' << (c.ctype ? c.ctype : "-") << ' '
            << (c.lang ? c.lang : "-");
    }
}

// The flag is set before the files are read, and kept when they are not.
TEST_F(ProbeTest, InitCharTblSetsTheFlagFirst)
{
    // This test writes no table files, hence the 0 from both loads. The second call shows that the
    // flag is probed anew and can go back to 0.
    Locale("zh_CN.UTF-8", nullptr, nullptr);
    EXPECT_EQ(InitCharTbl(), 0);
    EXPECT_EQ(IsGbSystem, 1);
    Locale("en_US.UTF-8", nullptr, nullptr);
    EXPECT_EQ(InitCharTbl(), 0);
    EXPECT_EQ(IsGbSystem, 0);
}

// Off a GB system both files are still read, and the conversions copy.
TEST_F(ProbeTest, OtherSystemsLoadButCopy)
{
    WriteFile("dravongb.cod", "\xA4\x40\n");
    WriteFile("dravonbg.cod", "\xB0\xA1\n");
    Locale("C", nullptr, nullptr);
    ASSERT_EQ(InitCharTbl(), 1);
    EXPECT_EQ(LocalCharTbl.entry[1][0], 0xA4);
    EXPECT_EQ(UniCharTbl.entry[1][0], 0xB0);
    // Room for one pair and its terminator.
    char out[3];
    Local2UniChar("\xA1\xA1", out);
    EXPECT_STREQ(out, "\xA1\xA1");
    Locale("zh_CN.GB2312", nullptr, nullptr);
    // The same pair A1 A1 now goes through entry 1, the first record of the file, and comes out as
    // A4 40.
    ASSERT_EQ(InitCharTbl(), 1);
    Local2UniChar("\xA1\xA1", out);
    EXPECT_STREQ(out, "\xA4\x40");
}

}  // namespace
}  // namespace dravon::test
