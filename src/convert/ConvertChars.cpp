#include "convert/ConvertChars.h"

#include <cstring>

namespace dravon {

size_t ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                   const CharTbl &table, KeyLayout keyLayout)
{
    size_t i = 0;
    while (i < n) {
        const unsigned char lead = in[i];
        if (lead < 0xA0 || i + 1 == n || in[i + 1] == 0) {
            out[i] = lead;
            if (i + 1 == n && lead >= 0xA0)
                return n - 1;
            ++i;
            continue;
        }
        const unsigned char trail = in[i + 1];
        const int32_t e = keyLayout(lead, trail) + 1;
        out[i] = lead;
        out[i + 1] = trail;
        if (e >= 0 && e < kCharTblEntries) {
            const unsigned char *c = table.entry[e];
            // Writing a zero byte would cut the string short there.
            if (c[0] != kNoCounterpart && c[0] != 0 && c[1] != 0) {
                out[i] = c[0];
                out[i + 1] = c[1];
            }
        }
        i += 2;
    }
    return n;
}

void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  const CharTbl &table, KeyLayout keyLayout)
{
    const size_t n = std::strlen(reinterpret_cast<const char *>(inText));
    ConvertSpan(inText, n, outText, table, keyLayout);
    outText[n] = 0;
}

}  // namespace dravon
