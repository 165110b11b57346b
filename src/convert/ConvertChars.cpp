#include "convert/ConvertChars.h"

#include <cstring>

#include "convert/PairMap.h"
#include "convert/PairRule.h"
#include "convert/Scan.h"

namespace dravon {

namespace {

// A table that is not one of the library's two has no map: its pairs are
// looked up one by one.
template <typename Layout>
size_t ScanTable(const unsigned char *in, size_t n, unsigned char *out, const CharTbl &table,
                 Layout layout)
{
    size_t i = 0;
    while (i < n) {
        if (in[i] < 0xA0) {
            out[i] = in[i];
            ++i;
        } else if (i + 1 < n) {
            ConvertPair(in + i, out + i, table, layout);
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
    if (const PairMap *map = PairMapFor(table, keyLayout))
        return Scan(in, n, out, *map);
    if (keyLayout == LocalCharIndex)
        return ScanTable(in, n, out, table, LocalLayout{});
    if (keyLayout == UniCharIndex)
        return ScanTable(in, n, out, table, UniLayout{});
    return ScanTable(in, n, out, table, AnyLayout{keyLayout});
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  const CharTbl &table, KeyLayout keyLayout)
{
    const size_t n = std::strlen(reinterpret_cast<const char *>(inText));
    ConvertSpan(inText, n, outText, table, keyLayout);
    outText[n] = 0;
}

}  // namespace dravon
