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
    // Again, from the same input, if InitCharTbl rewrote the map meanwhile.
    const SharedPairMap &shared = SharedPairMapOf(direction);
    for (;;) {
        const SharedPairMap::View view = shared.Take();
        const size_t done = Scan(in, n, out, *view.map);
        if (shared.Unchanged(view))
            return done;
    }
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  const CharTbl &table, KeyLayout keyLayout)
{
    const size_t n = StringLength(inText);
    ConvertSpan(inText, n, outText, table, keyLayout);
    outText[n] = 0;
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  Direction direction)
{
    const size_t n = StringLength(inText);
    ConvertSpan(inText, n, outText, direction);
    outText[n] = 0;
}

}  // namespace dravon
