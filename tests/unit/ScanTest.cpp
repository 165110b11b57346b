// Each scan this machine can run, in both directions, against the
// reference model, at every length and alignment around the vectors and
// blocks the scans work in; and the properties of the library's maps that
// the scans rely on.
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Fixture.h"
#include "Model.h"
#include "RandomCases.h"
#include "convert/Scan.h"
#include "tables/Direction.h"

namespace dravon::test {
namespace {

uint16_t Slot(unsigned first, unsigned second)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(first),
                                    static_cast<unsigned char>(second)};
    uint16_t slot;
    std::memcpy(&slot, bytes, 2);
    return slot;
}

constexpr Direction kDirections[] = {Direction::GbToBig5, Direction::Big5ToGb};

// A random table written as the library's table of direction.
void WriteRandomTable(Direction direction, std::mt19937 &random)
{
    static CharTbl table;
    RandomTable(table, random);
    WriteCharTbl(TableOf(direction), 0, table.entry, kCharTblEntries);
}

// Every length to 300, then lengths around multiples of 16 and 64 up to
// the in-place limit and past it.
std::vector<size_t> Lengths()
{
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (size_t base = 320; base <= 4160; base += base < 1024 ? 64 : 1024)
        for (size_t n = base - 17; n <= base + 17; ++n)
            lengths.push_back(n);
    return lengths;
}

// The scan on text at an offset in a buffer of exactly its size, output
// at another offset between guard bytes, so that a sanitizer sees any read
// past the input and the guards any write outside the output.
void CheckScan(const ScanKind &kind, const std::vector<unsigned char> &text,
               Direction direction, size_t inOffset, size_t outOffset)
{
    const size_t n = text.size();
    std::vector<unsigned char> want(n);
    const size_t wantResult = model::Span(text.data(), n, want.data(), TableOf(direction),
                                          model::LayoutOf(direction));
    std::vector<unsigned char> in(inOffset + n);
    std::copy(text.begin(), text.end(), in.begin() + static_cast<ptrdiff_t>(inOffset));
    constexpr size_t kGuard = 16;
    std::vector<unsigned char> out(outOffset + n + 2 * kGuard, 0xEE);
    unsigned char *o = out.data() + kGuard + outOffset;
    const size_t result = kind.scan(in.data() + inOffset, n, o, PairMapOf(direction));
    ASSERT_EQ(result, wantResult)
        << kind.name << " length " << n << " offsets " << inOffset << "/" << outOffset;
    ASSERT_TRUE(std::equal(want.begin(), want.end(), o))
        << kind.name << " length " << n << " offsets " << inOffset << "/" << outOffset;
    for (size_t k = 0; k < kGuard + outOffset; ++k)
        ASSERT_EQ(out[k], 0xEE) << kind.name << " wrote before the output, length " << n;
    for (size_t k = kGuard + outOffset + n; k < out.size(); ++k)
        ASSERT_EQ(out[k], 0xEE) << kind.name << " wrote past the output, length " << n;
}

class ScanTest : public LibraryTest, public ::testing::WithParamInterface<size_t> {};

TEST_P(ScanTest, MatchesTheModelAtEveryLengthAndAlignment)
{
    const ScanKind &kind = RunnableScans().kinds[GetParam()];
    std::mt19937 random(20261222);
    for (Direction direction : kDirections) {
        WriteRandomTable(direction, random);
        for (size_t n : Lengths()) {
            const std::vector<unsigned char> text = RandomText(n, true, random);
            for (size_t inOffset = 0; inOffset < 16; ++inOffset) {
                CheckScan(kind, text, direction, inOffset, (inOffset * 7 + n) % 16);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// All pairs, starting at byte 0 or 1; with one single byte at each place
// of the first blocks, which moves every later pair to the other parity;
// and ending in a lone lead byte or a lead byte before a NUL.
TEST_P(ScanTest, MatchesTheModelOnDenseText)
{
    const ScanKind &kind = RunnableScans().kinds[GetParam()];
    std::mt19937 random(7);
    WriteRandomTable(Direction::GbToBig5, random);
    WriteRandomTable(Direction::Big5ToGb, random);
    for (size_t n = 0; n <= 200; ++n) {
        const Direction direction = kDirections[n % 2];
        std::vector<unsigned char> text(n);
        for (auto &b : text)
            b = static_cast<unsigned char>(0xA0 + random() % 0x60);
        CheckScan(kind, text, direction, 0, 0);
        for (size_t k = 0; k < n && k < 140; ++k) {
            std::vector<unsigned char> broken = text;
            broken[k] = static_cast<unsigned char>(random() % 2 ? 0x41 : 0);
            CheckScan(kind, broken, direction, k % 16, 0);
        }
        if (n >= 2) {
            text[n - 1] = 0;
            CheckScan(kind, text, direction, 3, 5);
        }
        if (HasFatalFailure())
            return;
    }
}

std::string KindName(const ::testing::TestParamInfo<size_t> &info)
{
    return RunnableScans().kinds[info.param].name;
}

INSTANTIATE_TEST_SUITE_P(EveryRunnableScan, ScanTest,
                         ::testing::Range<size_t>(0, RunnableScans().count), KindName);

// What the scans take for granted of the maps the library builds from its
// tables, whatever the tables hold: a pair whose first byte is below 0xA0,
// which a scan may look up for a lane that holds no lead byte, changes
// nothing, and neither does a pair whose second byte is NUL, since a NUL
// ends the string and is never a trail byte.
class LibraryMaps : public LibraryTest {};

TEST_F(LibraryMaps, KeepPairsThatAreNoCharacters)
{
    std::mt19937 random(3);
    for (Direction direction : kDirections) {
        WriteRandomTable(direction, random);
        const PairMap &map = PairMapOf(direction);
        size_t changed = 0;
        for (unsigned first = 0; first <= 0xFF; ++first) {
            for (unsigned second = 0; second <= 0xFF; ++second) {
                const uint16_t delta = map.delta[Slot(first, second)];
                if (first < 0xA0 || second == 0) {
                    ASSERT_EQ(delta, 0) << std::hex << first << " " << second;
                }
                changed += delta != 0;
            }
        }
        EXPECT_GT(changed, 10000u);  // the table did reach the map
    }
}

// A conversion that took a map may go on reading it through the next
// rebuild, which writes the other map, but not through the one after,
// which writes the map it is reading.
TEST(SharedPairMap, AViewHoldsUntilItsMapIsWrittenAgain)
{
    const auto shared = std::make_unique<SharedPairMap>();
    static const CharTbl empty{};
    const SharedPairMap::View first = shared->Take();
    shared->Rebuild(empty, LocalCharIndex);
    const SharedPairMap::View second = shared->Take();
    EXPECT_NE(second.map, first.map);
    EXPECT_TRUE(shared->Unchanged(first));
    shared->Rebuild(empty, LocalCharIndex);
    EXPECT_EQ(shared->Take().map, first.map);
    EXPECT_FALSE(shared->Unchanged(first));
    EXPECT_TRUE(shared->Unchanged(second));
}

}  // namespace
}  // namespace dravon::test
