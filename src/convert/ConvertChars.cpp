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
    return SharedPairMapOf(direction).ReadWhole(
        [&](const PairMap &map) { return Scan(in, n, out, map); });
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  const CharTbl &table, KeyLayout keyLayout)
{
    const size_t n = StringLength(inText);
    ConvertSpan(inText, n, outText, table, keyLayout);
    outText[n] = 0;
}

namespace {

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
    const uint16_t delta = DeltaOf(map, pair);
    unsigned char bytes[4] = {};
    std::memcpy(bytes + k, &delta, 2);
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// The n bytes of in, n up to 4, converted into out with no branch on what
// they are: a character or two, or single bytes, which the map keeps.
void ConvertTiny(const unsigned char *in, size_t n, unsigned char *out,
                 const PairMap &map)
{
    if (n == 1) {
        out[0] = in[0];
    } else if (n == 2) {
        const uint16_t pair = ConvertedPair(in, map);
        std::memcpy(out, &pair, 2);
    } else if (n >= 3) {
        // Each pair the bytes may begin is looked up, and the lead bytes
        // choose among them by masks, which no branch predictor has to
        // guess.  in[3] is the terminator when n is 3, and then the
        // output's, since no pair is taken there.
        const uint32_t lead0 = in[0] >= 0xA0;
        const uint32_t lead1 = (lead0 ^ 1) & (in[1] >= 0xA0);
        const uint32_t lead2 = (n == 4) & (lead1 ^ 1) & (in[2] >= 0xA0);
        uint32_t word;
        std::memcpy(&word, in, 4);
        word ^= DeltaAt(in, 0, map) & (0 - lead0);
        word ^= DeltaAt(in, 1, map) & (0 - lead1);
        word ^= DeltaAt(in, 2, map) & (0 - lead2);
        std::memcpy(out, &word, 4);
    }
}

// A string of five bytes or more: measured, then scanned.  Apart, so that
// the short strings' way calls nothing and needs no stack frame.
[[gnu::noinline]] void ConvertLongString(const unsigned char *inText,
                                         unsigned char *outText, Direction direction)
{
    const size_t n = 5 + StringLength(inText + 5);
    SharedPairMapOf(direction).ReadWhole(
        [&](const PairMap &map) { return Scan(inText, n, outText, map); });
    outText[n] = 0;
}

}  // namespace

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  Direction direction)
{
    // A string of up to four bytes, a character or two, is found byte by
    // byte, which costs less than measuring it.
    size_t n = 0;
    while (n < 5 && inText[n] != 0)
        ++n;
    if (n == 5)
        return ConvertLongString(inText, outText, direction);
    SharedPairMapOf(direction).ReadWhole([&](const PairMap &map) {
        ConvertTiny(inText, n, outText, map);
        return true;
    });
    outText[n] = 0;
}

}  // namespace dravon
