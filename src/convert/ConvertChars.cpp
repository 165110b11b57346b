#include "convert/ConvertChars.h"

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

// Strings of up to three bytes are converted whole here, with no branch on
// what their bytes are: false, with nothing written, for a longer one.
bool ConvertTiny(const unsigned char *in, unsigned char *out, const PairMap &map)
{
    if (in[0] == 0 || in[1] == 0) {
        out[0] = in[0];
        out[in[0] != 0] = 0;
        return true;
    }
    if (in[2] == 0) {
        // One pair, or two single bytes, which the map keeps.
        const uint16_t pair = ConvertedPair(in, map);
        std::memcpy(out, &pair, 2);
        out[2] = 0;
        return true;
    }
    if (in[3] != 0)
        return false;
    // A pair and a byte, or a byte and what the map makes of the other two.
    const uint16_t first = ConvertedPair(in, map);
    const uint16_t second = ConvertedPair(in + 1, map);
    unsigned char pairFirst[4], byteFirst[4];
    std::memcpy(pairFirst, &first, 2);
    pairFirst[2] = in[2];
    byteFirst[0] = in[0];
    std::memcpy(byteFirst + 1, &second, 2);
    pairFirst[3] = byteFirst[3] = 0;
    std::memcpy(out, in[0] >= 0xA0 ? pairFirst : byteFirst, 4);
    return true;
}

// The string in, terminator included, converted into out.  Strings of up
// to four bytes, a character or two, are found byte by byte, which costs
// less than measuring them; a longer one is measured and scanned.
void ConvertString(const unsigned char *in, unsigned char *out, const PairMap &map)
{
    if (ConvertTiny(in, out, map))
        return;
    const size_t n = in[4] == 0 ? 4 : 5 + StringLength(in + 5);
    Scan(in, n, out, map);
    out[n] = 0;
}

}  // namespace

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  Direction direction)
{
    SharedPairMapOf(direction).ReadWhole([&](const PairMap &map) {
        ConvertString(inText, outText, map);
        return true;
    });
}

}  // namespace dravon
