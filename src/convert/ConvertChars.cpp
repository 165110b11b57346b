#include "convert/ConvertChars.h"

#include <cstdint>
#include <cstring>

#include "tables/PairMap.h"
#include "tables/PairRule.h"

namespace dravon {

namespace {

// The scan reads and writes words of eight bytes with memcpy: no alignment
// is assumed and no byte outside in[0, n) or out[0, n) is touched.
using Word = uint64_t;
constexpr size_t kWordSize = sizeof(Word);
constexpr Word kHighBits = 0x8080808080808080u;

Word Load(const unsigned char *p)
{
    Word w;
    std::memcpy(&w, p, kWordSize);
    return w;
}

void Store(unsigned char *p, Word w)
{
    std::memcpy(p, &w, kWordSize);
}

// Nonzero when a byte of w is 0xA0 or above: bit 7 set together with bit 6
// or bit 5.  The shifts move each byte's own bits 6 and 5 to its bit 7, so
// no byte disturbs another and the byte order does not matter.
Word LeadBits(Word w)
{
    return w & ((w << 1) | (w << 2)) & kHighBits;
}

// The word with p[0] in its low byte whatever the machine's byte order, so
// that the lowest flagged byte is the first in memory.  Compilers make this
// a single load.
Word LoadLow(const unsigned char *p)
{
    return Word{p[0]} | Word{p[1]} << 8 | Word{p[2]} << 16 | Word{p[3]} << 24 |
           Word{p[4]} << 32 | Word{p[5]} << 40 | Word{p[6]} << 48 | Word{p[7]} << 56;
}

// A pair by its slot in a map: one read, one exclusive or.
struct MapPairs {
    const PairMap &map;
    void operator()(const unsigned char *in, unsigned char *out) const
    {
        uint16_t pair;
        std::memcpy(&pair, in, 2);
        pair = static_cast<uint16_t>(pair ^ map.delta[pair]);
        std::memcpy(out, &pair, 2);
    }
};

// A pair by the table itself, for any table and layout.
struct TablePairs {
    const CharTbl &table;
    KeyLayout keyLayout;
    void operator()(const unsigned char *in, unsigned char *out) const
    {
        ConvertPair(in, out, table, keyLayout);
    }
};

// The scan works through blocks of 64 bytes.  It copies a block as it
// is, finds all its lead bytes at once with word arithmetic, then writes
// each lead byte's pair over the copy.  No branch depends on where a run
// of single bytes or of pairs ends, which in mixed text no predictor can
// guess; only blocks of single bytes alone, of pairs alone or of both
// take different ways, and those come in long stretches.
constexpr size_t kBlockSize = 64;
constexpr Word kEvenBits = 0x5555555555555555u;
constexpr Word kOddBits = ~kEvenBits;

// Bit k set when byte k of a block is 0xA0 or above, from the LeadBits of
// its words.  The multiplication gathers the top bit of every byte of a
// word into its top byte, byte k's at bit 56 + k.
Word HighBytes(const Word (&bits)[kBlockSize / kWordSize])
{
    Word high = 0;
    for (size_t w = 0; w < kBlockSize / kWordSize; ++w)
        high |= ((bits[w] >> 7) * 0x0102040810204080u) >> 56 << (w * kWordSize);
    return high;
}

// The lead bytes among the high bytes: in each run of high bytes the
// first, third, fifth... are lead bytes and the others their trail bytes.
// When byte 0 is the trail byte of a pair from the previous block it
// begins no run.  Adding each run's first bit to the runs clears exactly
// the runs that begin on an even bit.
Word LeadBytes(Word high, bool trailFirst)
{
    const Word h = high & ~Word{trailFirst};
    const Word starts = h & ~(h << 1);
    const Word evenRuns = h & ~(h + (starts & kEvenBits));
    const Word oddRuns = h & ~evenRuns;
    return (evenRuns & kEvenBits) | (oddRuns & kOddBits);
}

// The index of the lowest set bit of bits, which is not zero (de Bruijn).
size_t LowestBit(Word bits)
{
    static const unsigned char kIndex[64] = {
        0,  1,  48, 2,  57, 49, 28, 3,  61, 58, 50, 42, 38, 29, 17, 4,
        62, 55, 59, 36, 53, 51, 43, 22, 45, 39, 33, 30, 24, 18, 12, 5,
        63, 47, 56, 27, 60, 41, 37, 16, 54, 35, 52, 21, 44, 32, 23, 11,
        46, 26, 40, 15, 34, 20, 31, 10, 25, 14, 19, 9,  13, 8,  7,  6};
    return kIndex[((bits & (0 - bits)) * 0x03F79D71B4CB0A89u) >> 58];
}

template <typename Pairs>
size_t Scan(const unsigned char *in, size_t n, unsigned char *out, Pairs pairs)
{
    size_t i = 0;
    // A block's last byte may be a lead byte whose trail byte is the next
    // block's first: its pair is written at once, and the trail byte's
    // output is kept to be written again over the next block's copy.
    bool trailFirst = false;
    unsigned char trailOut = 0;
    while (i + kBlockSize < n) {
        const unsigned char *src = in + i;
        unsigned char *dst = out + i;
        Word any = 0;
        for (size_t w = 0; w < kBlockSize; w += kWordSize) {
            const Word word = Load(src + w);
            Store(dst + w, word);
            any |= word;
        }
        dst[0] = trailFirst ? trailOut : src[0];
        // Read back below, written or not by a pair at byte 63.
        dst[kBlockSize] = src[kBlockSize];
        if (LeadBits(any) == 0) {
            // Single bytes alone, as in most text that is not Chinese.
            trailFirst = false;
            i += kBlockSize;
            continue;
        }
        Word bits[kBlockSize / kWordSize];
        Word allHigh = ~Word{0};
        for (size_t w = 0; w < kBlockSize / kWordSize; ++w) {
            bits[w] = LeadBits(LoadLow(src + w * kWordSize));
            allHigh &= bits[w];
        }
        // Blocks of pairs alone: every byte at the lead bytes' parity is
        // high, so each is a lead byte.
        const size_t first = trailFirst ? 1 : 0;
        const Word leadParity =
            trailFirst ? Word{0x8000800080008000u} : Word{0x0080008000800080u};
        Word leads = 0;
        if ((allHigh & leadParity) == leadParity) {
            for (size_t k = first; k < kBlockSize; k += 4) {
                pairs(src + k, dst + k);
                pairs(src + k + 2, dst + k + 2);
            }
            leads = trailFirst ? kOddBits : kEvenBits;
        } else {
            leads = LeadBytes(HighBytes(bits), trailFirst);
            for (Word rest = leads; rest != 0; rest &= rest - 1) {
                const size_t k = LowestBit(rest);
                pairs(src + k, dst + k);
            }
        }
        trailFirst = (leads >> 63) != 0;
        trailOut = dst[kBlockSize];
        i += kBlockSize;
    }
    if (trailFirst) {
        out[i] = trailOut;
        ++i;
    }
    // The last bytes one by one.
    while (i < n) {
        if (in[i] < 0xA0) {
            out[i] = in[i];
            ++i;
        } else if (i + 1 < n) {
            pairs(in + i, out + i);
            i += 2;
        } else {
            out[i] = in[i];  // a lead byte with no trail byte
            return n - 1;
        }
    }
    return n;
}

}  // namespace

size_t ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                   const CharTbl &table, KeyLayout keyLayout)
{
    return Scan(in, n, out, TablePairs{table, keyLayout});
}

size_t ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                   Direction direction)
{
    return Scan(in, n, out, MapPairs{PairMapOf(direction)});
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  const CharTbl &table, KeyLayout keyLayout)
{
    const size_t n = std::strlen(reinterpret_cast<const char *>(inText));
    ConvertSpan(inText, n, outText, table, keyLayout);
    outText[n] = 0;
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  Direction direction)
{
    const size_t n = std::strlen(reinterpret_cast<const char *>(inText));
    ConvertSpan(inText, n, outText, direction);
    outText[n] = 0;
}

}  // namespace dravon
