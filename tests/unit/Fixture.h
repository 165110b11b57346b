// Shared pieces of the unit tests: a private working directory with table
// files in it, and the library's state reset around each test.
#ifndef DRAVON_TESTS_FIXTURE_H
#define DRAVON_TESTS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "frame/IsGbSystem.h"
#include "tables/CharTbl.h"

namespace dravon::test {

// A string of raw bytes from a literal, which may hold NUL bytes.
template <size_t N>
std::string Bytes(const char (&literal)[N])
{
    return std::string(literal, N - 1);
}

// Writes bytes to path, as they are.
void WriteFile(const std::filesystem::path &path, const std::string &bytes);

// Sets the entry that the code (lead, trail) reads under keyLayout.
void Put(CharTbl &table, KeyLayout keyLayout, unsigned lead, unsigned trail,
         unsigned char c0, unsigned char c1);

// Every entry of table set to the same two bytes, so that a test sees which
// entries a load changed.
void Fill(CharTbl &table, unsigned char c0, unsigned char c1);

// Runs each test in a new empty directory, which becomes the current one,
// with the flag and both tables zero as at load.
class LibraryTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path dir_;

  private:
    std::filesystem::path oldCwd_;
};

}  // namespace dravon::test

#endif
