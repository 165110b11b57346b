// Each scan this machine can run, and the exports' own way through short
// strings, in both directions, against the reference model, at every
// length and alignment around the pieces, vectors and blocks they work in;
// and the properties of the library's maps that the scans rely on.
#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "Fixture.h"
#include "Model.h"
#include "RandomCases.h"
#include "convert/Scan.h"
#include "dravon.h"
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

// Spans of up to 16 bytes converted where they stand, as the in-place
// exports scan them, dense with pairs and with single bytes among them.
TEST_P(ScanTest, ShortSpansInPlace)
{
    const ScanKind &kind = RunnableScans().kinds[GetParam()];
    std::mt19937 random(16);
    for (Direction direction : kDirections) {
        WriteRandomTable(direction, random);
        for (size_t n = 0; n <= 16; ++n) {
            for (int round = 0; round < 50; ++round) {
                std::vector<unsigned char> text(n);
                for (auto &b : text)
                    b = static_cast<unsigned char>(
                        random() % 3 == 0 ? random() % 0xA0 : 0xA0 + random() % 0x60);
                std::vector<unsigned char> want(n);
                const size_t wantResult =
                    model::Span(text.data(), n, want.data(), TableOf(direction),
                                model::LayoutOf(direction));
                const size_t result =
                    kind.scan(text.data(), n, text.data(), PairMapOf(direction));
                ASSERT_EQ(result, wantResult) << kind.name << " length " << n;
                ASSERT_EQ(text, want) << kind.name << " length " << n;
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

// The exports find the end of a string themselves and go through its
// first bytes a character at a time: every length, every alignment of the
// input (which ends at its terminator, so a sanitizer sees any read past
// it) and of the output (between guard bytes), converting and copying.
class StringTest : public LibraryTest {};

TEST_F(StringTest, ExportsMatchTheModelAtEveryLengthAndAlignment)
{
    std::mt19937 random(29);
    for (Direction direction : kDirections)
        WriteRandomTable(direction, random);
    constexpr size_t kGuard = 16;
    for (size_t n : Lengths()) {
        for (Direction direction : kDirections) {
            std::vector<unsigned char> text = RandomText(n, false, random);
            text.push_back(0);
            const model::Bytes converted =
                model::String(text, TableOf(direction), direction);
            auto convert =
                direction == Direction::GbToBig5 ? Local2UniChar : Uni2LocalChar;
            for (size_t offset = 0; offset < 16; ++offset) {
                const auto in = std::make_unique<char[]>(offset + n + 1);
                std::copy(text.begin(), text.end(), in.get() + offset);
                std::vector<unsigned char> out(kGuard + offset + n + 1 + kGuard, 0xEE);
                unsigned char *o = out.data() + kGuard + (offset * 5 + n) % 16;
                for (int32_t flag : {1, 0}) {
                    IsGbSystem = flag;
                    convert(in.get() + offset, reinterpret_cast<char *>(o));
                    const model::Bytes &want = flag == 1 ? converted : text;
                    ASSERT_TRUE(std::equal(want.begin(), want.end(), o))
                        << "length " << n << " offset " << offset << " flag " << flag;
                    const auto guard = [](unsigned char b) { return b == 0xEE; };
                    ASSERT_TRUE(std::all_of(out.data(), o, guard)) << "length " << n;
                    ASSERT_TRUE(std::all_of(o + n + 1, out.data() + out.size(), guard))
                        << "length " << n;
                }
            }
        }
    }
}

// Every string of up to four bytes drawn from the bytes each rule sets
// apart: single bytes on both sides of 0x80 and 0xA0, lead bytes at both
// ends, and trail bytes below 0x40, between 0x7F and 0xA0, and at 0xFF.
TEST_F(StringTest, ShortStringsOfEveryKindOfByte)
{
    std::mt19937 random(31);
    for (Direction direction : kDirections)
        WriteRandomTable(direction, random);
    IsGbSystem = 1;
    const unsigned char kinds[] = {0x01, 0x41, 0x7F, 0x80, 0x9F, 0xA0, 0xA1, 0xFE, 0xFF};
    constexpr size_t kKinds = sizeof kinds;
    for (size_t n = 1; n <= 4; ++n) {
        size_t count = 1;
        for (size_t k = 0; k < n; ++k)
            count *= kKinds;
        for (size_t code = 0; code < count; ++code) {
            model::Bytes text;
            for (size_t c = code, k = 0; k < n; ++k, c /= kKinds)
                text.push_back(kinds[c % kKinds]);
            text.push_back(0);
            for (Direction direction : kDirections) {
                auto convert =
                    direction == Direction::GbToBig5 ? Local2UniChar : Uni2LocalChar;
                const auto in = std::make_unique<char[]>(n + 1);
                std::copy(text.begin(), text.end(), in.get());
                const auto out = std::make_unique<char[]>(n + 1);
                convert(in.get(), out.get());
                const model::Bytes want =
                    model::String(text, TableOf(direction), direction);
                ASSERT_TRUE(std::equal(want.begin(), want.end(),
                                       reinterpret_cast<unsigned char *>(out.get())))
                    << testing::PrintToString(text);
            }
        }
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
