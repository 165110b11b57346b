#include "convert/Scan.h"

#include <emmintrin.h>

#include <cstdint>
#include <cstring>

namespace dravon {

namespace {

// Every helper here is forced inline, and the loops over a block's vectors
// unrolled: at -O2 the compiler would leave calls and loops, which cost a
// sixth of the time.
//
// The scan sees a block of bytes as vectors of sixteen and as a mask of one
// bit per byte in a machine word, so that the lead bytes of a block are
// found with a few word operations.  x86 is little-endian: byte k of a
// vector is bit k of its mask and the low byte of its lane k / 2.
using Mask = uintptr_t;
constexpr size_t kVector = 16;
constexpr size_t kBlock = 8 * sizeof(Mask);
constexpr size_t kVectors = kBlock / kVector;
constexpr Mask kEvenBits = static_cast<Mask>(0x5555555555555555u);

[[gnu::always_inline]] inline __m128i Load(const unsigned char *p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
}

[[gnu::always_inline]] inline void Store(unsigned char *p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
}

// Bit k set when byte k of v is 0xA0 or above.
[[gnu::always_inline]] inline unsigned HighBytes(__m128i v)
{
    const __m128i floor = _mm_set1_epi8(static_cast<char>(0xA0));
    return static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_max_epu8(v, floor), v)));
}

// The lead bytes among the high bytes: in each run of high bytes the
// first, third, fifth... are lead bytes and the others their trail bytes.
// trail is 1 when bit 0 is the trail byte of a pair before the mask, and
// it then begins no run.  Adding each run's first bit to the runs clears
// exactly the runs that begin on an even bit.
template <typename M>
[[gnu::always_inline]] inline M LeadBytes(M high, M trail)
{
    const M even = static_cast<M>(kEvenBits);
    const M h = high & static_cast<M>(~trail);
    const M starts = h & static_cast<M>(~(h << 1));
    const M evenRuns = h & static_cast<M>(~(h + (starts & even)));
    const M oddRuns = h & static_cast<M>(~evenRuns);
    return (evenRuns & even) | (oddRuns & static_cast<M>(~even));
}

// Puts the map's slot into lane kLane of v, read straight from memory by
// the insert.  A slot may be rewritten by a reload meanwhile, so its read
// must be atomic, which an aligned 16-bit load on x86 is; but the compiler
// does not fold an atomic load of its own (DeltaOf) into the insert, and
// the extra moves would slow the scan by about a tenth on Chinese text.
template <int kLane>
[[gnu::always_inline]] inline void InsertDelta(__m128i &v, const PairMap &map,
                                               uint32_t slot)
{
    asm("pinsrw %2, %1, %0" : "+x"(v) : "m"(map.delta[slot]), "i"(kLane));
}

// A vector holds eight 16-bit lanes, and a lane at most one lead byte,
// since a lead byte's trail byte is never a lead byte.  A lead byte first
// in its lane makes the lane its pair; a lead byte second in its lane
// pairs with the first byte of the next lane.  Each lane therefore costs
// exactly one lookup, of the one pair it starts, whichever it is, or of
// pair 0 when it starts none, and the result is masked to the lanes that
// have one.  No branch depends on the text.
//
// carry holds, in its byte 0, what the pair of the previous vector's last
// byte writes over this vector's first byte; it is replaced by what this
// vector's last pair writes over the next.  next holds the byte after the
// vector in its byte 0 (or 0 where there is none).  Only the first kLanes
// lanes are looked up, for a vector whose lead bytes all lie in them.
template <unsigned kLanes = 8>
[[gnu::always_inline]] inline __m128i
ConvertVector(__m128i v, __m128i next, unsigned leads, const PairMap &map, __m128i &carry)
{
    static_assert(kLanes == 4 || kLanes == 8, "a vector's half or all of it");
    const __m128i bits = _mm_set1_epi16(static_cast<short>(leads));
    const __m128i firstBits = _mm_setr_epi16(1, 4, 16, 64, 256, 1024, 4096, 16384);
    const __m128i secondBits =
        _mm_setr_epi16(2, 8, 32, 128, 512, 2048, 8192, static_cast<short>(0x8000));
    const __m128i first = _mm_cmpeq_epi16(_mm_and_si128(bits, firstBits), firstBits);
    const __m128i second = _mm_cmpeq_epi16(_mm_and_si128(bits, secondBits), secondBits);
    // Lane k of shifted holds bytes 2k + 1 and 2k + 2.
    const __m128i shifted = _mm_or_si128(_mm_srli_si128(v, 1), _mm_slli_si128(next, 15));
    const __m128i index =
        _mm_or_si128(_mm_and_si128(v, first), _mm_and_si128(shifted, second));
    // Lanes leave the vector two at a time: one move instead of two.
    const uint32_t p01 = static_cast<uint32_t>(_mm_cvtsi128_si32(index));
    const uint32_t p23 =
        static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 1)));
    __m128i delta = _mm_cvtsi32_si128(DeltaOf(map, p01 & 0xFFFFu));
    InsertDelta<1>(delta, map, p01 >> 16);
    InsertDelta<2>(delta, map, p23 & 0xFFFFu);
    InsertDelta<3>(delta, map, p23 >> 16);
    if constexpr (kLanes == 8) {
        const uint32_t p45 =
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 2)));
        const uint32_t p67 =
            static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(index, 3)));
        InsertDelta<4>(delta, map, p45 & 0xFFFFu);
        InsertDelta<5>(delta, map, p45 >> 16);
        InsertDelta<6>(delta, map, p67 & 0xFFFFu);
        InsertDelta<7>(delta, map, p67 >> 16);
    }
    const __m128i secondDelta = _mm_and_si128(delta, second);
    __m128i out = _mm_xor_si128(v, _mm_and_si128(delta, first));
    out = _mm_xor_si128(out, _mm_slli_si128(secondDelta, 1));
    out = _mm_xor_si128(out, carry);
    carry = _mm_srli_si128(secondDelta, 15);
    return out;
}

// Bytes k to k + 7 of r, in its low half, for k from 1 to 8.
[[gnu::always_inline]] inline __m128i BytesFrom(__m128i r, size_t k)
{
    const int bits = static_cast<int>(8 * k);
    return _mm_or_si128(
        _mm_srl_epi64(r, _mm_cvtsi32_si128(bits)),
        _mm_sll_epi64(_mm_srli_si128(r, 8), _mm_cvtsi32_si128(64 - bits)));
}

// Strings of 9 to 16 bytes: one vector put together from two overlapping
// loads of eight bytes, which read no byte outside the string, and written
// back by two overlapping stores, all in vector registers: on 32-bit x86
// a 64-bit word would go through memory in halves.
[[gnu::always_inline]] inline size_t ScanShort(const unsigned char *in, size_t n,
                                               unsigned char *out, const PairMap &map)
{
    const __m128i low = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in));
    // Bytes n - 8 to n - 1, of which bytes 8 to n - 1 are the top n - 8.
    const __m128i last = _mm_loadl_epi64(reinterpret_cast<const __m128i *>(in + n - 8));
    const __m128i high =
        _mm_srl_epi64(last, _mm_cvtsi32_si128(static_cast<int>(8 * (16 - n))));
    const __m128i v = _mm_unpacklo_epi64(low, high);
    unsigned leads = LeadBytes<unsigned>(HighBytes(v), 0);
    const unsigned lone = (leads >> (n - 1)) & 1u;
    leads &= ~(1u << (n - 1));
    __m128i carry = _mm_setzero_si128();
    const __m128i result = ConvertVector(v, _mm_setzero_si128(), leads, map, carry);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out), result);
    _mm_storel_epi64(reinterpret_cast<__m128i *>(out + n - 8), BytesFrom(result, n - 8));
    return n - lone;
}

// Strings of 4 to 8 bytes: the same from two overlapping loads of four
// bytes, with only the four lanes they fill looked up.  A string without
// lead bytes goes the same way: a branch on that, which text mixing
// Chinese and single bytes mispredicts, costs more than the lookups.
[[gnu::always_inline]] inline size_t ScanTiny(const unsigned char *in, size_t n,
                                              unsigned char *out, const PairMap &map)
{
    uint32_t low, high;
    std::memcpy(&low, in, 4);
    std::memcpy(&high, in + n - 4, 4);
    // Bytes 4 to n - 1 come from high, moved up to their places.
    const __m128i shift = _mm_cvtsi32_si128(static_cast<int>(8 * (n - 4)));
    const __m128i v =
        _mm_or_si128(_mm_cvtsi32_si128(static_cast<int>(low)),
                     _mm_sll_epi64(_mm_cvtsi32_si128(static_cast<int>(high)), shift));
    unsigned leads = LeadBytes<unsigned>(HighBytes(v), 0);
    const unsigned lone = (leads >> (n - 1)) & 1u;
    leads &= ~(1u << (n - 1));
    __m128i carry = _mm_setzero_si128();
    const __m128i result = ConvertVector<4>(v, _mm_setzero_si128(), leads, map, carry);
    low = static_cast<uint32_t>(_mm_cvtsi128_si32(result));
    high = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_srl_epi64(result, shift)));
    std::memcpy(out, &low, 4);
    std::memcpy(out + n - 4, &high, 4);
    return n - lone;
}

// Any length, through a call.
[[gnu::noinline]] size_t ScanSharedCalling(const unsigned char *in, size_t n,
                                           unsigned char *out,
                                           const SharedPairMap &shared)
{
    return shared.ReadWhole(
        [&](const PairMap &map) { return ScanSse2(in, n, out, map); });
}

}  // namespace

size_t ScanSharedSse2(const unsigned char *in, size_t n, unsigned char *out,
                      const SharedPairMap &shared)
{
    if (n < 4 || n > kVector)
        return ScanSharedCalling(in, n, out, shared);
    // A rerun, which a rebuild seldom forces, goes through the call: a loop
    // here would hold the scan's constants in registers, and spill others.
    const SharedPairMap::View view = shared.Take();
    const size_t done =
        n <= 8 ? ScanTiny(in, n, out, *view.map) : ScanShort(in, n, out, *view.map);
    if (__builtin_expect(shared.Unchanged(view), 1))
        return done;
    return ScanSharedCalling(in, n, out, shared);
}

size_t ScanSse2(const unsigned char *in, size_t n, unsigned char *out, const PairMap &map)
{
    // Up to three bytes, a character or two, the byte loop costs less
    // than putting a vector together.
    if (n < 4)
        return ScanPortable(in, n, out, map);
    if (n <= 8)
        return ScanTiny(in, n, out, map);
    if (n <= kVector)
        return ScanShort(in, n, out, map);
    size_t i = 0;
    Mask trail = 0;  // 1 when byte i is the trail byte of a pair before it
    __m128i carry = _mm_setzero_si128();
    unsigned lastLeads = 0;  // the lead bytes among the 16 before byte i
    // Whole blocks while a byte follows them: the last pair of a block may
    // take its trail byte from the next.
    while (i + kBlock < n) {
        const unsigned char *src = in + i;
        unsigned char *dst = out + i;
        __m128i v[kVectors];
        Mask high = 0;
#pragma GCC unroll 4
        for (size_t q = 0; q < kVectors; ++q) {
            v[q] = Load(src + q * kVector);
            high |= static_cast<Mask>(HighBytes(v[q])) << (q * kVector);
        }
        if ((high | trail) == 0) {
            // Single bytes alone, as in most text that is not Chinese.
#pragma GCC unroll 4
            for (size_t q = 0; q < kVectors; ++q)
                Store(dst + q * kVector, v[q]);
            lastLeads = 0;
            i += kBlock;
            continue;
        }
        const Mask leads = LeadBytes(high, trail);
#pragma GCC unroll 4
        for (size_t q = 0; q < kVectors; ++q) {
            const __m128i next =
                q + 1 < kVectors ? v[q + 1] : _mm_cvtsi32_si128(src[kBlock]);
            const unsigned vectorLeads =
                static_cast<unsigned>(leads >> (q * kVector)) & 0xFFFFu;
            // A vector without lead bytes is copied, but for what a pair
            // before it writes over its first byte.
            if (vectorLeads == 0) {
                Store(dst + q * kVector, _mm_xor_si128(v[q], carry));
                carry = _mm_setzero_si128();
                continue;
            }
            Store(dst + q * kVector, ConvertVector(v[q], next, vectorLeads, map, carry));
        }
        trail = leads >> (kBlock - 1);
        lastLeads = static_cast<unsigned>(leads >> (kBlock - kVector));
        i += kBlock;
    }
    while (i + kVector < n) {
        const __m128i v = Load(in + i);
        const unsigned leads =
            LeadBytes<unsigned>(HighBytes(v), static_cast<unsigned>(trail));
        Store(out + i,
              ConvertVector(v, _mm_cvtsi32_si128(in[i + kVector]), leads, map, carry));
        trail = leads >> (kVector - 1);
        lastLeads = leads;
        i += kVector;
    }
    // The last 16 bytes as one vector, which may go back over bytes done
    // already: their lead bytes are known, and converting them again gives
    // the same bytes, except that the vector's first byte may be the trail
    // byte of a pair before it, which it cannot see.  That byte is kept as
    // it was written.
    const size_t start = n - kVector;
    const unsigned back = static_cast<unsigned>(i - start);
    const __m128i v = Load(in + start);
    unsigned leads =
        LeadBytes<unsigned>(HighBytes(v) >> back, static_cast<unsigned>(trail)) << back;
    leads |= lastLeads >> (kVector - back);
    const unsigned lone = leads >> (kVector - 1);
    leads &= 0x7FFFu;
    if (back != 0)
        carry = _mm_setzero_si128();
    const unsigned char firstOut = back != 0 ? out[start] : 0;
    Store(out + start, ConvertVector(v, _mm_setzero_si128(), leads, map, carry));
    if (back != 0)
        out[start] = firstOut;
    return n - lone;
}

}  // namespace dravon
