// Each scan this machine can run against a plain reading of the rules over
// a pair map, at every length and alignment around the vectors and blocks
// the scans work in; and the properties of the library's maps that the
// scans rely on.
#include <cstring>
#include <random>
#include <vector>

#include "Fixture.h"
#include "convert/PairMap.h"
#include "convert/Scan.h"

namespace dravon::test {
namespace {

// The rules, one character at a time.
size_t ReferenceScan(const unsigned char *in, size_t n, unsigned char *out, const PairMap &map)
{
    for (size_t i = 0; i < n;) {
        if (in[i] < 0xA0) {
            out[i] = in[i];
            ++i;
        } else if (i + 1 == n) {
            out[i] = in[i];
            return n - 1;
        } else {
            uint16_t pair;
            std::memcpy(&pair, in + i, 2);
            pair = static_cast<uint16_t>(pair ^ map.delta[pair]);
            std::memcpy(out + i, &pair, 2);
            i += 2;
        }
    }
    return n;
}

uint16_t Slot(unsigned first, unsigned second)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(first),
                                    static_cast<unsigned char>(second)};
    uint16_t slot;
    std::memcpy(&slot, bytes, 2);
    return slot;
}

// A map as the library builds them: pairs whose first byte is below 0xA0
// or whose second is NUL keep their bytes; of the others some keep them,
// the rest change one or both bytes.
void RandomMap(PairMap &map, std::mt19937 &random)
{
    std::memset(&map, 0, sizeof map);
    for (unsigned lead = 0xA0; lead <= 0xFF; ++lead)
        for (unsigned trail = 1; trail <= 0xFF; ++trail)
            if (random() % 4 != 0)
                map.delta[Slot(lead, trail)] = static_cast<uint16_t>(random());
}

// Runs of single bytes and of high bytes, so that pairs start at both
// parities of every lane and vector, with bytes 0x80..0x9F and NUL bytes
// among the single bytes.
std::vector<unsigned char> RandomText(size_t n, std::mt19937 &random)
{
    std::vector<unsigned char> text(n);
    // Some texts mostly high bytes, some mostly single bytes.
    const unsigned longRuns = static_cast<unsigned>(random() % 3);
    for (size_t i = 0; i < n;) {
        const bool high = random() % 3 != longRuns % 2;
        const size_t run = 1 + random() % (random() % 4 == 0 ? 90 : 7);
        for (size_t k = 0; k < run && i < n; ++k, ++i) {
            const auto r = random();
            if (high)
                text[i] = static_cast<unsigned char>(0xA0 + r % 0x60);
            else if (r % 16 == 0)
                text[i] = 0;
            else if (r % 4 == 0)
                text[i] = static_cast<unsigned char>(0x80 + (r >> 4) % 0x20);
            else
                text[i] = static_cast<unsigned char>(1 + (r >> 4) % 0x7F);
        }
    }
    return text;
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
void CheckScan(const ScanKind &kind, const std::vector<unsigned char> &text, const PairMap &map,
               size_t inOffset, size_t outOffset)
{
    const size_t n = text.size();
    std::vector<unsigned char> want(n);
    const size_t wantResult = ReferenceScan(text.data(), n, want.data(), map);
    std::vector<unsigned char> in(inOffset + n);
    std::copy(text.begin(), text.end(), in.begin() + static_cast<ptrdiff_t>(inOffset));
    constexpr size_t kGuard = 16;
    std::vector<unsigned char> out(outOffset + n + 2 * kGuard, 0xEE);
    unsigned char *o = out.data() + kGuard + outOffset;
    const size_t result = kind.scan(in.data() + inOffset, n, o, map);
    ASSERT_EQ(result, wantResult) << kind.name << " length " << n << " offsets " << inOffset
                                  << "/" << outOffset;
    ASSERT_EQ(std::memcmp(o, want.data(), n), 0)
        << kind.name << " length " << n << " offsets " << inOffset << "/" << outOffset;
    for (size_t k = 0; k < kGuard + outOffset; ++k)
        ASSERT_EQ(out[k], 0xEE) << kind.name << " wrote before the output, length " << n;
    for (size_t k = kGuard + outOffset + n; k < out.size(); ++k)
        ASSERT_EQ(out[k], 0xEE) << kind.name << " wrote past the output, length " << n;
}

class ScanTest : public ::testing::TestWithParam<size_t> {};

TEST_P(ScanTest, MatchesTheRulesAtEveryLengthAndAlignment)
{
    const ScanKind &kind = RunnableScans().kinds[GetParam()];
    std::mt19937 random(20261222);
    static PairMap map;
    for (int round = 0; round < 2; ++round) {
        RandomMap(map, random);
        for (size_t n : Lengths()) {
            const std::vector<unsigned char> text = RandomText(n, random);
            for (size_t inOffset = 0; inOffset < 16; ++inOffset) {
                CheckScan(kind, text, map, inOffset, (inOffset * 7 + n) % 16);
                if (HasFatalFailure())
                    return;
            }
        }
    }
}

// All pairs, starting at byte 0 or 1; with one single byte at each place
// of the first blocks, which moves every later pair to the other parity;
// and ending in a lone lead byte or a lead byte before a NUL.
TEST_P(ScanTest, MatchesTheRulesOnDenseText)
{
    const ScanKind &kind = RunnableScans().kinds[GetParam()];
    std::mt19937 random(7);
    static PairMap map;
    RandomMap(map, random);
    for (size_t n = 0; n <= 200; ++n) {
        std::vector<unsigned char> text(n);
        for (auto &b : text)
            b = static_cast<unsigned char>(0xA0 + random() % 0x60);
        CheckScan(kind, text, map, 0, 0);
        for (size_t k = 0; k < n && k < 140; ++k) {
            std::vector<unsigned char> broken = text;
            broken[k] = static_cast<unsigned char>(random() % 2 ? 0x41 : 0);
            CheckScan(kind, broken, map, k % 16, 0);
        }
        if (n >= 2) {
            text[n - 1] = 0;
            CheckScan(kind, text, map, 3, 5);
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
    const struct {
        CharTbl &table;
        KeyLayout keyLayout;
    } tables[] = {{LocalCharTbl, LocalCharIndex}, {UniCharTbl, UniCharIndex}};
    for (const auto &t : tables) {
        for (auto &entry : t.table.entry) {
            entry[0] = static_cast<unsigned char>(random());
            entry[1] = static_cast<unsigned char>(random());
        }
        RefreshPairMaps(t.table);
        const PairMap &map = *PairMapFor(t.table, t.keyLayout);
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
        EXPECT_GT(changed, 10000u);  // the tables did reach the map
    }
}

}  // namespace
}  // namespace dravon::test
