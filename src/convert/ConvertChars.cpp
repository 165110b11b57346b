#include "convert/ConvertChars.h"

#include <cstdint>
#include <cstring>

#include "convert/Scan.h"
#include "convert/StringLength.h"
#include "tables/PairRule.h"

namespace dravon {

size_t ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                   const CharTbl &table, KeyLayout keyLayout)
{
    // Any table, so no map: the pairs are looked up one by one.
    size_t i = 0;
    while (i < n) {
        if (in[i] < 0xA0) {
            out[i] = in[i];
            ++i;
        } else if (i + 1 < n) {
            ConvertPair(in + i, out + i, table, keyLayout);
            i += 2;
        } else {
            out[i] = in[i];  // a lead byte with no trail byte
            return n - 1;
        }
    }
    return n;
}

size_t ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                   Direction direction)
{
    return ScanShared(in, n, out, SharedPairMapOf(direction));
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  const CharTbl &table, KeyLayout keyLayout)
{
    const size_t n = StringLength(inText);
    ConvertSpan(inText, n, outText, table, keyLayout);
    outText[n] = 0;
}

namespace {

// Strings shorter than this are found byte by byte.
constexpr size_t kFoundByBytes = 9;

// Strings up to this length, ScanShared's SSE2 way converts without a call.
constexpr size_t kShortString = 16;

// What the map makes of the pair at in.
uint16_t ConvertedPair(const unsigned char *in, const PairMap &map)
{
    uint16_t pair;
    std::memcpy(&pair, in, 2);
    return static_cast<uint16_t>(pair ^ DeltaOf(map, pair));
}

// What the map changes in the pair at in + k, as a change to the word of
// in's first four bytes.
uint32_t DeltaAt(const unsigned char *in, size_t k, const PairMap &map)
{
    uint16_t pair;
    std::memcpy(&pair, in + k, 2);
    const uint32_t delta = DeltaOf(map, pair);
    // Byte k of memory is the word's byte k from the low end on a
    // little-endian machine, from the high end on a big-endian one.
    constexpr bool kLittle = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    return delta << (kLittle ? 8 * k : 16 - 8 * k);
}

// ConvertTinyString, inline, so that the short strings' way through
// ConvertChars calls nothing and needs no stack frame.  kExact false lets
// a string of three bytes be written with its terminator, in one store,
// for callers that write the terminator anyway: two stores cost 32-bit
// code one to two nanoseconds a string more under Wine.
template <bool kExact>
[[gnu::always_inline]] inline void ConvertTiny(const unsigned char *in, size_t n,
                                               unsigned char *out, const PairMap &map)
{
    if (n == 1) {
        out[0] = in[0];
    } else if (n == 2) {
        const uint16_t pair = ConvertedPair(in, map);
        std::memcpy(out, &pair, 2);
    } else if (n >= 3) {
        // Each pair the bytes may begin is looked up, and the lead bytes
        // choose among them by masks, which no branch predictor has to
        // guess.  in[3] is the terminator when n is 3, and takes no pair.
        const uint32_t lead0 = in[0] >= 0xA0;
        const uint32_t lead1 = (lead0 ^ 1) & (in[1] >= 0xA0);
        const uint32_t lead2 = (n == 4) & (lead1 ^ 1) & (in[2] >= 0xA0);
        uint32_t word;
        std::memcpy(&word, in, 4);
        word ^= DeltaAt(in, 0, map) & (0 - lead0);
        word ^= DeltaAt(in, 1, map) & (0 - lead1);
        word ^= DeltaAt(in, 2, map) & (0 - lead2);
        if (!kExact) {
            std::memcpy(out, &word, 4);
            return;
        }
        // Exactly n bytes: the first two and the last two, which overlap
        // when n is 3.
        unsigned char bytes[4];
        std::memcpy(bytes, &word, 4);
        std::memcpy(out, bytes, 2);
        std::memcpy(out + n - 2, bytes + n - 2, 2);
    }
}

}  // namespace

void ConvertTinyString(const unsigned char *in, size_t n, unsigned char *out,
                       const PairMap &map)
{
    ConvertTiny<true>(in, n, out, map);
}

namespace {

// A string of nine bytes or more: measured, then scanned.  Apart, so that
// the shorter strings' way makes no call but its last.
[[gnu::noinline]] void ConvertLongString(const unsigned char *inText,
                                         unsigned char *outText, Direction direction)
{
    const size_t n = kFoundByBytes + StringLength(inText + kFoundByBytes);
    outText[n] = 0;
    const SharedPairMap &shared = SharedPairMapOf(direction);
    if (n <= kShortString)
        return static_cast<void>(ScanShared(inText, n, outText, shared));
    // Longer strings straight to the scan, which the frame this function
    // needs anyway lets it call and run again.
    shared.ReadWhole([&](const PairMap &map) { return Scan(inText, n, outText, map); });
}

}  // namespace

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  Direction direction)
{
    // A string of up to eight bytes is found byte by byte, which costs less
    // than measuring it.
    size_t n = 0;
    while (n < kFoundByBytes && inText[n] != 0)
        ++n;
    if (n == kFoundByBytes)
        return ConvertLongString(inText, outText, direction);
    outText[n] = 0;
    if (n > 4)
        return static_cast<void>(
            ScanShared(inText, n, outText, SharedPairMapOf(direction)));
    // A rerun, which a rebuild seldom forces, goes through the call.
    const SharedPairMap &shared = SharedPairMapOf(direction);
    const SharedPairMap::View view = shared.Take();
    ConvertTiny<false>(inText, n, outText, *view.map);
    if (!shared.Unchanged(view))
        ScanShared(inText, n, outText, shared);
}

}  // namespace dravon
