// The scan against the reference model, over random strings and random
// tables, at every length and alignment around the blocks and words the
// scan works in.
#include <cstring>
#include <random>
#include <vector>

#include "Fixture.h"
#include "Model.h"
#include "RandomCases.h"
#include "convert/ConvertChars.h"
#include "tables/LoadCharTbl.h"

namespace dravon::test {
namespace {

// A layout that reaches far outside the table at both ends.
int32_t WideLayout(uint32_t lead, uint32_t trail)
{
    return static_cast<int32_t>(lead * 256 + trail) - 20000;
}

// Lengths around every multiple of the scan's block and word sizes.
std::vector<size_t> Lengths()
{
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 140; ++n)
        lengths.push_back(n);
    const size_t bases[] = {192, 256, 320, 1024, 4096};
    for (size_t base : bases)
        for (size_t n = base - 9; n <= base + 9; ++n)
            lengths.push_back(n);
    return lengths;
}

// A layout of the library, with the model's own arithmetic for it.
struct Layout {
    const char *name;
    KeyLayout keyLayout;
    model::Layout model;
};
const Layout kLayouts[] = {{"LocalCharIndex", LocalCharIndex, model::GbRecord},
                           {"UniCharIndex", UniCharIndex, model::Big5Record},
                           {"wide", WideLayout, WideLayout}};

// Checks the scan on text at each offset in a buffer of exactly its size,
// so that a sanitizer sees any read or write past it, against the model.
template <typename Convert>
void CheckSpan(const std::vector<unsigned char> &text, const CharTbl &table,
               model::Layout layout, Convert convert)
{
    const size_t n = text.size();
    std::vector<unsigned char> want(n + 1, 0xEE);
    const size_t wantResult = model::Span(text.data(), n, want.data(), table, layout);
    const size_t offsets[] = {0, 1, 3, 7};
    for (size_t offset : offsets) {
        std::vector<unsigned char> in(offset + n), out(offset + n + 1, 0xEE);
        std::copy(text.begin(), text.end(), in.begin() + static_cast<ptrdiff_t>(offset));
        const size_t result = convert(in.data() + offset, n, out.data() + offset);
        ASSERT_EQ(result, wantResult) << "length " << n << " offset " << offset;
        ASSERT_TRUE(std::equal(want.begin(), want.end(),
                               out.begin() + static_cast<ptrdiff_t>(offset)))
            << "length " << n << " offset " << offset;
    }
}

void CheckSpan(const std::vector<unsigned char> &text, const CharTbl &table,
               const Layout &layout)
{
    CheckSpan(text, table, layout.model,
              [&](const unsigned char *in, size_t n, unsigned char *out) {
                  return ConvertSpan(in, n, out, table, layout.keyLayout);
              });
}

void CheckSpan(const std::vector<unsigned char> &text, Direction direction)
{
    CheckSpan(text, TableOf(direction), model::LayoutOf(direction),
              [&](const unsigned char *in, size_t n, unsigned char *out) {
                  return ConvertSpan(in, n, out, direction);
              });
}

void CheckChars(std::vector<unsigned char> text, const CharTbl &table,
                const Layout &layout)
{
    const size_t n = text.size();
    text.push_back(0);
    std::vector<unsigned char> want(n + 2, 0xEE), out(n + 2, 0xEE);
    model::Span(text.data(), n, want.data(), table, layout.model);
    want[n] = 0;
    ConvertChars(text.data(), out.data(), table, layout.keyLayout);
    ASSERT_EQ(out, want) << "length " << n;
}

// The same through the library's table of direction, which finds short
// strings its own way.
void CheckChars(std::vector<unsigned char> text, Direction direction)
{
    const size_t n = text.size();
    text.push_back(0);
    std::vector<unsigned char> want(n + 2, 0xEE), out(n + 2, 0xEE);
    model::Span(text.data(), n, want.data(), TableOf(direction),
                model::LayoutOf(direction));
    want[n] = 0;
    ConvertChars(text.data(), out.data(), direction);
    ASSERT_EQ(out, want) << "length " << n;
}

TEST(FastScan, MatchesPlainScanOnRandomTables)
{
    std::mt19937 random(20261222);
    static CharTbl table;
    for (int round = 0; round < 3; ++round) {
        RandomTable(table, random);
        for (const Layout &layout : kLayouts) {
            SCOPED_TRACE(layout.name);
            for (size_t n : Lengths()) {
                CheckSpan(RandomText(n, true, random), table, layout);
                CheckChars(RandomText(n, false, random), table, layout);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// Every pair of high bytes at every position of a block: all pairs, all
// pairs but one single byte, and a lone lead byte at the end.
TEST(FastScan, MatchesPlainScanOnDenseText)
{
    std::mt19937 random(7);
    static CharTbl table;
    RandomTable(table, random);
    for (size_t n : Lengths()) {
        std::vector<unsigned char> text(n);
        for (auto &b : text)
            b = static_cast<unsigned char>(0xA0 + random() % 0x60);
        CheckSpan(text, table, kLayouts[0]);
        for (size_t k = 0; k < n && k < 70; ++k) {
            std::vector<unsigned char> broken = text;
            broken[k] = static_cast<unsigned char>(random() % 2 ? 0x41 : 0);
            CheckSpan(broken, table, kLayouts[1]);
        }
        if (HasFatalFailure())
            return;
    }
}

// The library's own tables go through the map derived from each, which
// follows every change: at load both are zero, and then every write and
// every load.
class FastScanLibraryTables : public LibraryTest {};

TEST_F(FastScanLibraryTables, MapFollowsTheTables)
{
    std::mt19937 random(11);
    static CharTbl table;
    for (Direction direction : {Direction::GbToBig5, Direction::Big5ToGb}) {
        CheckSpan(RandomText(300, true, random), direction);
        RandomTable(table, random);
        WriteCharTbl(TableOf(direction), 0, table.entry, kCharTblEntries);
        for (size_t n : Lengths()) {
            CheckSpan(RandomText(n, true, random), direction);
            CheckChars(RandomText(n, false, random), direction);
        }
    }
}

TEST_F(FastScanLibraryTables, LoadingRebuildsTheMap)
{
    Fill(LocalCharTbl, 0xB1, 0xB2);
    // One record: A1A1 becomes C3C4; every other entry keeps B1B2.
    WriteFile("t.cod", Bytes("\xC3\xC4\n"));
    ASSERT_EQ(LoadCharTbl("t.cod", LocalCharTbl), 1);
    const unsigned char in[] = "\xA1\xA1\xA1\xA2";
    unsigned char out[5];
    ConvertChars(in, out, Direction::GbToBig5);
    EXPECT_EQ(std::memcmp(out, "\xC3\xC4\xB1\xB2", 5), 0);
}

}  // namespace
}  // namespace dravon::test
