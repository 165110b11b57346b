#include <emmintrin.h>

#include <cstring>

#include "converter/CodeMap.h"
#include "converter/PlainScan.h"

namespace dravon::converter {

namespace {

constexpr size_t kVector = 16;
constexpr unsigned kEvenBits = 0x5555;

// The lead bytes among the high bytes of a vector that starts a
// character: in each run of high bytes the first, third, fifth...
// Adding each run's first bit to the runs clears exactly the runs that
// begin on an even bit.
[[gnu::always_inline]] inline unsigned LeadBytes(unsigned high)
{
    const unsigned starts = high & ~(high << 1);
    const unsigned evenRuns = high & ~(high + (starts & kEvenBits));
    const unsigned oddRuns = high & ~evenRuns;
    return (evenRuns & kEvenBits) | (oddRuns & ~kEvenBits);
}

// The bits set in a vector's mask: without POPCNT, which SSE2 lacks, the
// compiler would call the runtime's.
[[gnu::always_inline]] inline unsigned Count(unsigned mask)
{
    mask -= (mask >> 1) & 0x5555;
    mask = (mask & 0x3333) + ((mask >> 2) & 0x3333);
    mask = (mask + (mask >> 4)) & 0x0F0F;
    return (mask + (mask >> 8)) & 0x1F;
}

template <int kLane>
[[gnu::always_inline]] inline void Gather(__m128i &v, const uint16_t *plain,
                                          __m128i slots)
{
    v = _mm_insert_epi16(v, plain[_mm_extract_epi16(slots, kLane)], kLane);
}

}  // namespace

// A vector always starts a character.  Its bytes from 0x80 up are taken
// as pairs by the rule of runs, which holds while every lead byte's next
// byte is from 0x80 up too: the vector's part converted by that rule ends
// at the first lead byte that is followed by a byte below 0x80 (its pair
// is then taken alone) or whose pair is not plain.  A lead byte last in
// the vector is left to the next, which starts with it.  A lane holds at
// most one lead byte, first or second in it; it looks up the pair that
// byte starts (the lane itself, or shifted by a byte), and the plain pair
// replaces the input's bytes where they stand.
PlainFound ScanPlainSse2(const unsigned char *in, size_t n, unsigned char *out,
                         const uint16_t *plain, Position &at)
{
    uint64_t line = at.line, column = at.column;
    uint64_t pairs = 0;
    size_t i = 0, runStart = 0;
    const __m128i floor = _mm_set1_epi8(static_cast<char>(0x80));
    const __m128i lineFeed = _mm_set1_epi8('\n');
    if (plain == nullptr) {
        // Single bytes only, up to the first byte from 0x80.
        while (n - i >= kVector) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), v);
            const unsigned high = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, floor), v)));
            const size_t limit =
                high == 0 ? kVector : static_cast<size_t>(__builtin_ctz(high));
            const unsigned feeds =
                static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeed))) &
                ((1u << limit) - 1);
            if (feeds == 0) {
                column += limit;
            } else {
                line += Count(feeds);
                column = limit - static_cast<unsigned>(31 - __builtin_clz(feeds));
            }
            i += limit;
            if (high != 0) {
                at = Position{line, column};
                return PlainFound{i, i, 0};
            }
        }
        at = Position{line, column};
        const PlainFound tail = ScanPlainPortable(in + i, n - i, out + i, plain, at);
        return PlainFound{i + tail.bytes, i + tail.runStart, 0};
    }
    const __m128i firstBits = _mm_setr_epi16(1, 4, 16, 64, 256, 1024, 4096, 16384);
    const __m128i secondBits =
        _mm_setr_epi16(2, 8, 32, 128, 512, 2048, 8192, static_cast<short>(0x8000));
    while (n - i >= kVector) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        const unsigned high = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, floor), v)));
        unsigned leads = LeadBytes(high);
        size_t limit = kVector;
        unsigned stop = 0, missing = 0;
        __m128i converted = v;
        if (leads != 0) {
            limit -= leads >> 15;
            leads &= 0x7FFF;
            const __m128i bits = _mm_set1_epi16(static_cast<short>(leads));
            const __m128i first =
                _mm_cmpeq_epi16(_mm_and_si128(bits, firstBits), firstBits);
            const __m128i second =
                _mm_cmpeq_epi16(_mm_and_si128(bits, secondBits), secondBits);
            const __m128i index = _mm_or_si128(
                _mm_and_si128(v, first), _mm_and_si128(_mm_srli_si128(v, 1), second));
            const __m128i slots =
                _mm_or_si128(_mm_slli_epi16(index, 8), _mm_srli_epi16(index, 8));
            __m128i got = _mm_cvtsi32_si128(plain[_mm_extract_epi16(slots, 0)]);
            Gather<1>(got, plain, slots);
            Gather<2>(got, plain, slots);
            Gather<3>(got, plain, slots);
            Gather<4>(got, plain, slots);
            Gather<5>(got, plain, slots);
            Gather<6>(got, plain, slots);
            Gather<7>(got, plain, slots);
            missing = static_cast<unsigned>(
                _mm_movemask_epi8(_mm_cmpeq_epi16(got, _mm_setzero_si128())));
            stop = (missing & leads) | (leads & ~(high >> 1));
            const __m128i delta = _mm_xor_si128(got, index);
            converted = _mm_xor_si128(v, _mm_and_si128(delta, first));
            converted =
                _mm_xor_si128(converted, _mm_slli_si128(_mm_and_si128(delta, second), 1));
            if (stop != 0)
                limit = static_cast<size_t>(__builtin_ctz(stop));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), converted);
        const unsigned valid = (1u << limit) - 1;
        const unsigned taken = leads & valid;
        const unsigned takenPairs = Count(taken);
        pairs += takenPairs;
        const unsigned feeds =
            static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lineFeed))) & valid;
        if (feeds == 0) {
            column += limit - takenPairs;  // a column a single byte or a pair
        } else {
            line += Count(feeds);
            const unsigned after = ~((2u << (31 - __builtin_clz(feeds))) - 1);
            column = 1 + Count(valid & after & ~(taken << 1));
        }
        const unsigned singles = valid & ~high;
        if (singles != 0)
            runStart = i + static_cast<size_t>(32 - __builtin_clz(singles));
        i += limit;
        if (stop == 0)
            continue;
        // A pair not plain ends the scan; a plain one whose trail byte is
        // below 0x80 is taken alone, and the next vector starts after it.
        const uint16_t pair = (missing >> limit & 1) != 0 ? 0 : plain[SlotOf(in + i)];
        if (pair == 0) {
            at = Position{line, column};
            return PlainFound{i, runStart, pairs};
        }
        std::memcpy(out + i, &pair, 2);
        i += 2;
        ++pairs;
        ++column;
    }
    at = Position{line, column};
    const PlainFound tail = ScanPlainPortable(in + i, n - i, out + i, plain, at);
    return PlainFound{i + tail.bytes, tail.runStart != 0 ? i + tail.runStart : runStart,
                      pairs + tail.pairs};
}

}  // namespace dravon::converter
