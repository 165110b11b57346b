/*
 * Converts plain text one character at a time, and also finishes the tail of fewer than sixteen
 * bytes that the SSE2 scan leaves.
 */
#include <cstring>

#include "converter/CodeMap.h"
#include "converter/PlainScan.h"

namespace dravon::converter {

PlainFound ScanPlainPortable(const unsigned char *in, size_t n, unsigned char *out,
                             const uint16_t *plain, Position &at)
{
    PlainFound found{0, 0, 0};
    Position position = at;
    size_t i = 0;
    while (i < n) {
        const unsigned char b = in[i];
        if (b < 0x80) {
            out[i++] = b;
            // Moves past every single byte, so at the stop it marks where the unbroken pairs
            // before it begin, or is 0 if no single byte came.
            found.runStart = i;
            const bool lf = b == '\n';
            position.line += lf;
            position.column = lf ? 1 : position.column + 1;
            continue;
        }
        if (plain == nullptr || n - i < 2)
            break;
        const uint16_t pair = plain[SlotOf(in + i)];
        if (pair == 0)
            break;
        // Copied in memory order, so the table's entries must already hold the two output bytes as
        // they are to stand in out.
        std::memcpy(out + i, &pair, 2);
        i += 2;
        ++found.pairs;
        ++position.column;
    }
    found.bytes = i;
    at = position;
    return found;
}

}  // namespace dravon::converter
