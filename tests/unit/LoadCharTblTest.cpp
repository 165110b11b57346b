/*
 * Checks how LoadCharTbl turns file bytes into table entries. The tests write a file, usually fill
 * the table with '#', load, and compare the entries, so untouched ones stand out even from stored
 * zeros. Records are lead, trail and one separator byte, counted after CR LF has become a single
 * byte, and they go to entries from 1 up.
 */
#include <string>
#include <utility>
#include <vector>

#include "Fixture.h"
#include "tables/LoadCharTbl.h"

namespace dravon::test {
namespace {

using Pairs = std::vector<std::pair<unsigned char, unsigned char>>;

// Entries 1..pairs.size() hold pairs; every other entry keeps the fill.
void ExpectEntries(const CharTbl &table, const Pairs &pairs)
{
    for (int32_t e = 0; e < kCharTblEntries; ++e) {
        // For entry 0 this wraps to the largest size_t; the e >= 1 test below keeps it from being
        // used, and entry 0 must hold the fill.
        const size_t k = static_cast<size_t>(e) - 1;
        const auto want = e >= 1 && k < pairs.size()
                              ? pairs[k]
                              : std::pair<unsigned char, unsigned char>('#', '#');
        ASSERT_EQ(table.entry[e][0], want.first) << "entry " << e;
        ASSERT_EQ(table.entry[e][1], want.second) << "entry " << e;
    }
}

struct FileCase {
    const char *name;
    std::string bytes;
    Pairs entries;
};

class LoadCharTblTest : public LibraryTest {};

TEST_F(LoadCharTblTest, ReadsRecordsAsATextStream)
{
    // A record counts once its trail is read, so a final "ef" is stored but a final "x" is
    // dropped. In "a\r\r\nb" the first CR is the trail, CR LF is the separator and b is left over.
    // 0x1A ends the input wherever it stands, and an unfinished record before it is lost.
    const FileCase cases[] = {
        {"empty file", "", {}},
        {"LF ends", "ab\ncd\nef\n", {{'a', 'b'}, {'c', 'd'}, {'e', 'f'}}},
        {"CR LF ends", "ab\r\ncd\r\nef\r\n", {{'a', 'b'}, {'c', 'd'}, {'e', 'f'}}},
        {"no last separator", "ab\ncd\nef", {{'a', 'b'}, {'c', 'd'}, {'e', 'f'}}},
        {"3n+1 bytes drop the last", "ab\ncd\nx", {{'a', 'b'}, {'c', 'd'}}},
        {"any separator",
         "ab cd\tef\xFFgh",
         {{'a', 'b'}, {'c', 'd'}, {'e', 'f'}, {'g', 'h'}}},
        {"lone CR kept, CR LF joined", "\rb\n\r\r\n", {{'\r', 'b'}, {'\r', '\n'}}},
        {"CR CR LF", "a\r\r\nb", {{'a', '\r'}}},
        {"0x1A as separator ends",
         "ab\ncd\x1A"
         "ef\n",
         {{'a', 'b'}, {'c', 'd'}}},
        {"0x1A as trail ends",
         "ab\nc\x1A"
         "d\n",
         {{'a', 'b'}}},
        {"0x1A after CR",
         "ab\r\x1A"
         "cd",
         {{'a', 'b'}}},
        {"bytes kept as they are",
         Bytes("\xA4\x40\n\x00\xFF\n\x20\x20\n"),
         {{0xA4, 0x40}, {0x00, 0xFF}, {0x20, 0x20}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WriteFile("t.cod", c.bytes);
        // Loading does not clear the table, so without this the entries of the previous case would
        // remain.
        Fill(LocalCharTbl, '#', '#');
        ASSERT_EQ(LoadCharTbl("t.cod", LocalCharTbl), 1);
        ExpectEntries(LocalCharTbl, c.entries);
    }
}

// A CR LF pair gives the same table wherever it falls against the reader's
// buffer: each prefix shifts every pair by one more byte.
TEST_F(LoadCharTblTest, CrLfSplitAcrossReadsIsJoined)
{
    // Records with CR LF take four bytes, so four shifts cover every position against a boundary
    // at a multiple of 4. With prefix 3, record 3 starts at byte 9, its CR is byte 11 and its LF
    // byte 12, split by a boundary at 12.
    for (int prefix = 0; prefix < 4; ++prefix) {
        std::string lf, crlf;
        for (int k = 0; k < 5000; ++k) {
            // Both bytes stay within A1..FE, so no record holds a CR, LF or 0x1A of its own.
            const char record[2] = {static_cast<char>(0xA1 + k % 94),
                                    static_cast<char>(0xA1 + k / 94 % 94)};
            lf.append(record, 2).append("\n");
            crlf.append(record, 2).append(k < prefix ? "\n" : "\r\n");
        }
        WriteFile("lf.cod", lf);
        WriteFile("crlf.cod", crlf);
        static CharTbl want, got;
        ASSERT_EQ(LoadCharTbl("lf.cod", want), 1);
        ASSERT_EQ(LoadCharTbl("crlf.cod", got), 1);
        ASSERT_EQ(std::memcmp(&want, &got, sizeof want), 0) << "prefix " << prefix;
    }
}

TEST_F(LoadCharTblTest, ReloadKeepsEntriesPastTheShorterFile)
{
    WriteFile("t.cod", "ab\ncd\nef\n");
    ASSERT_EQ(LoadCharTbl("t.cod", UniCharTbl), 1);
    WriteFile("t.cod", "xy\n");
    ASSERT_EQ(LoadCharTbl("t.cod", UniCharTbl), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char *>(UniCharTbl.entry[1]), 6), "xycdef");
}

TEST_F(LoadCharTblTest, StopsAtTheEndOfTheTable)
{
    std::string bytes;
    // Entry 0 takes no record, so kCharTblEntries - 1 records fit. The 11 "zz" records after them
    // must appear nowhere, and the load still returns 1.
    for (int r = 0; r < kCharTblEntries + 10; ++r)
        bytes += r < kCharTblEntries - 1 ? "ab\n" : "zz\n";
    WriteFile("big.cod", bytes);
    Fill(LocalCharTbl, '#', '#');
    ASSERT_EQ(LoadCharTbl("big.cod", LocalCharTbl), 1);
    ExpectEntries(LocalCharTbl, Pairs(kCharTblEntries - 1, {'a', 'b'}));
}

TEST_F(LoadCharTblTest, MissingFileOrNoNameLeavesTheTable)
{
    Fill(LocalCharTbl, '#', '#');
    EXPECT_EQ(LoadCharTbl("absent.cod", LocalCharTbl), 0);
    EXPECT_EQ(LoadCharTbl(nullptr, LocalCharTbl), 0);
    std::filesystem::create_directory("dir.cod");
    // The result is not checked, since platforms differ on whether a directory can be opened for
    // reading.
    LoadCharTbl("dir.cod", LocalCharTbl);  // a directory delivers nothing
    ExpectEntries(LocalCharTbl, {});
}

}  // namespace
}  // namespace dravon::test
