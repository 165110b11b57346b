#include "Fixture.h"

#include <fstream>
#include <random>

#include "convert/PairMap.h"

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
    const int32_t e = keyLayout(lead, trail) + 1;
    ASSERT_GE(e, 1);
    table.entry[e][0] = c0;
    table.entry[e][1] = c1;
    RefreshPairMaps(table);
}

void Fill(CharTbl &table, unsigned char c0, unsigned char c1)
{
    for (auto &entry : table.entry) {
        entry[0] = c0;
        entry[1] = c1;
    }
    RefreshPairMaps(table);
}

void LibraryTest::SetUp()
{
    oldCwd_ = std::filesystem::current_path();
    std::random_device seed;
    const auto base = std::filesystem::temp_directory_path();
    do {
        dir_ = base / ("dravon-test-" + std::to_string(seed()));
    } while (!std::filesystem::create_directory(dir_));
    std::filesystem::current_path(dir_);
    IsGbSystem = 0;
    std::memset(&LocalCharTbl, 0, sizeof LocalCharTbl);
    std::memset(&UniCharTbl, 0, sizeof UniCharTbl);
    RefreshPairMaps(LocalCharTbl);
    RefreshPairMaps(UniCharTbl);
}

void LibraryTest::TearDown()
{
    std::filesystem::current_path(oldCwd_);
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

}  // namespace dravon::test
