/*
 * Checks how InitCharTbl combines its two loads. Each test writes dravongb.cod and dravonbg.cod,
 * or just one, into the fixture's current directory, calls InitCharTbl and compares raw table
 * bytes. The first file goes to LocalCharTbl and the second to UniCharTbl, and the result is 1
 * when both could be read.
 */
#include "Fixture.h"
#include "dravon.h"

namespace dravon::test {
namespace {

class InitCharTblTest : public LibraryTest {
  protected:
    static std::string Entries(const CharTbl &table, int32_t from, int32_t count)
    {
        return std::string(reinterpret_cast<const char *>(table.entry[from]),
                           static_cast<size_t>(2 * count));
    }
};

TEST_F(InitCharTblTest, ReadsBothFiles)
{
    WriteFile("dravongb.cod", "ab\r\ncd\r\n");
    WriteFile("dravonbg.cod", "xy\nzw");
    EXPECT_EQ(InitCharTbl(), 1);
    // Three entries are six bytes: the zero entry 0, which no record fills, then ab and cd.
    EXPECT_EQ(Entries(LocalCharTbl, 0, 3), Bytes("\0\0abcd"));
    EXPECT_EQ(Entries(UniCharTbl, 0, 3), Bytes("\0\0xyzw"));
    // Again with the same files: the same tables and result.
    EXPECT_EQ(InitCharTbl(), 1);
    EXPECT_EQ(Entries(LocalCharTbl, 0, 3), Bytes("\0\0abcd"));
    EXPECT_EQ(Entries(UniCharTbl, 0, 3), Bytes("\0\0xyzw"));
}

TEST_F(InitCharTblTest, MissingFirstFileLeavesTheSecondTableAlone)
{
    WriteFile("dravonbg.cod", "xy\n");
    EXPECT_EQ(InitCharTbl(), 0);
    EXPECT_EQ(Entries(UniCharTbl, 1, 1), Bytes("\0\0"));
}

TEST_F(InitCharTblTest, MissingSecondFileStillFillsTheFirst)
{
    WriteFile("dravongb.cod", "ab\n");
    // A result of 0 does not mean that nothing changed: the first table keeps what was loaded.
    EXPECT_EQ(InitCharTbl(), 0);
    EXPECT_EQ(Entries(LocalCharTbl, 1, 1), "ab");
}

TEST_F(InitCharTblTest, ReloadDoesNotClear)
{
    WriteFile("dravongb.cod", "ab\ncd\n");
    WriteFile("dravonbg.cod", "xy\nzw\n");
    ASSERT_EQ(InitCharTbl(), 1);
    WriteFile("dravongb.cod", "AB\n");
    // An empty file still counts as read, so the result is 1 and UniCharTbl stays as it was.
    WriteFile("dravonbg.cod", "");
    ASSERT_EQ(InitCharTbl(), 1);
    EXPECT_EQ(Entries(LocalCharTbl, 1, 2), "ABcd");
    EXPECT_EQ(Entries(UniCharTbl, 1, 2), "xyzw");
}

}  // namespace
}  // namespace dravon::test
