/*
 * Builds the surroundings of a test: input files, table contents, and a private current directory
 * with the flag and tables zeroed.
 */
#include "Fixture.h"

#include <fstream>
#include <random>

namespace dravon::test {

void WriteFile(const std::filesystem::path &path, const std::string &bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(out.good()) << path;
}

void Put(CharTbl &table, KeyLayout keyLayout, unsigned lead, unsigned trail,
         unsigned char c0, unsigned char c1)
{
    // Entry 0 belongs to record -1, so record r sits in entry r + 1: A4 40 under UniCharIndex is
    // record 471, entry 472.
    const int32_t e = keyLayout(lead, trail) + 1;
    ASSERT_GE(e, 1);
    const unsigned char entry[1][2] = {{c0, c1}};
    WriteCharTbl(table, e, entry, 1);
}

void Fill(CharTbl &table, unsigned char c0, unsigned char c1)
{
    static CharTbl filled;
    for (auto &entry : filled.entry) {
        entry[0] = c0;
        entry[1] = c1;
    }
    WriteCharTbl(table, 0, filled.entry, kCharTblEntries);
}

void LibraryTest::SetUp()
{
    oldCwd_ = std::filesystem::current_path();
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    // create_directory returns false for a name already taken, which draws another.
    do {
        dir_ = base / ("dravon-test-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(dir_));
    std::filesystem::current_path(dir_);
    IsGbSystem = 0;
    Fill(LocalCharTbl, 0, 0);
    Fill(UniCharTbl, 0, 0);
}

void LibraryTest::TearDown()
{
    // Leave the directory before removing it, as some platforms refuse to delete the current one.
    std::filesystem::current_path(oldCwd_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

}  // namespace dravon::test
