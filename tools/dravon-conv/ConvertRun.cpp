#include "ConvertRun.h"

#include <cstring>

namespace dravon::conv {

size_t ConvertRun(const CodeMap &map, const Run &run, size_t holdBack, unsigned char *out)
{
    // One character decides alone, so any step would do; holding back what
    // the stream allows keeps the carrying of a tail in use on every read.
    size_t n = run.n;
    if (run.open)
        n -= holdBack < n ? holdBack & ~size_t{1} : n;
    for (size_t i = 0; i < n; i += 2) {
        const uint16_t counterpart = map.out[SlotOf(run.in + i)];
        std::memcpy(out + i, &counterpart, sizeof counterpart);
    }
    return n;
}

}  // namespace dravon::conv
