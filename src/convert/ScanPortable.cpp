#include "convert/Scan.h"

#include <cstdint>
#include <cstring>

namespace dravon {

namespace {

// A machine word: 32-bit targets split wider arithmetic in two, which
// costs more than the bytes it saves.
using Word = uintptr_t;
constexpr size_t kWordSize = sizeof(Word);
constexpr Word kHighBits = ~Word{0} / 0xFF * 0x80;

}  // namespace

// Runs of single bytes go a word at a time, each run of pairs a pair at a
// time; in mixed text that costs no more than a plain byte loop, and text
// without Chinese goes at the speed of word copies.
size_t ScanPortable(const unsigned char *in, size_t n, unsigned char *out,
                    const PairMap &map)
{
    size_t i = 0;
    for (;;) {
        // Words of bytes below 0x80 first; a byte 0x80 to 0x9F stops them
        // too and is copied below.
        while (i + kWordSize <= n) {
            Word w;
            std::memcpy(&w, in + i, kWordSize);
            if ((w & kHighBits) != 0)
                break;
            std::memcpy(out + i, &w, kWordSize);
            i += kWordSize;
        }
        while (i < n && in[i] < 0xA0) {
            out[i] = in[i];
            ++i;
        }
        while (i + 1 < n && in[i] >= 0xA0) {
            uint16_t pair;
            std::memcpy(&pair, in + i, 2);
            pair = static_cast<uint16_t>(pair ^ DeltaOf(map, pair));
            std::memcpy(out + i, &pair, 2);
            i += 2;
        }
        if (i + 1 >= n)
            break;
    }
    if (i == n)
        return n;
    out[i] = in[i];
    return in[i] >= 0xA0 ? n - 1 : n;
}

size_t ScanSharedPortable(const unsigned char *in, size_t n, unsigned char *out,
                          const SharedPairMap &shared)
{
    return shared.ReadWhole(
        [&](const PairMap &map) { return ScanPortable(in, n, out, map); });
}

}  // namespace dravon
