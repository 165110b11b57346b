#include "ConvertRun.h"

#include <cstring>

namespace dravon::conv {

size_t ConvertRun(const CodeMap &map, const Run &run, size_t holdBack, unsigned char *out,
                  const Phrases *phrases, Phrases::Alone alone, void *context)
{
    // An open run may go on with a phrase that reaches back into it.
    const bool byPhrase =
        phrases != nullptr && ((run.kinds & kDoubtful) != 0 || run.open) && !phrases->Empty();
    // One character decides alone, so any step would do; holding back what
    // the stream allows keeps the carrying of a tail in use on every read.
    size_t n = run.n;
    if (run.open && !byPhrase)
        n -= holdBack < n ? holdBack & ~size_t{1} : n;
    for (size_t i = 0; i < n; i += 2) {
        const uint16_t counterpart = map.out[SlotOf(run.in + i)];
        std::memcpy(out + i, &counterpart, sizeof counterpart);
    }
    if (!byPhrase)
        return n;
    return phrases->Convert(run.in, n, out, run.open, alone, context);
}

void MarkDoubtful(CodeMap &map, const Phrases &phrases)
{
    for (unsigned code = 0; code < 0x10000; ++code) {
        const unsigned char pair[2] = {static_cast<unsigned char>(code >> 8),
                                       static_cast<unsigned char>(code)};
        uint8_t &kind = map.kind[SlotOf(pair)];
        if ((kind & kChar) != 0 && phrases.Doubtful(pair))
            kind |= kDoubtful;
    }
}

size_t HoldBackFor(const Phrases *phrases)
{
    const size_t longest = phrases != nullptr ? phrases->LongestChars() : 0;
    return longest > 1 ? 2 * (longest - 1) : 2;
}

}  // namespace dravon::conv
