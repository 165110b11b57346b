#include "ConvertRun.h"

namespace dravon::conv {

size_t ConvertRun(const CodeMap &map, const Run &run, size_t holdBack, unsigned char *out,
                  const Phrases *phrases, Phrases::Alone alone, void *context)
{
    const bool byPhrase = phrases != nullptr && !phrases->Empty();
    // One character decides alone, so any step would do; holding back what
    // the stream allows keeps the carrying of a tail in use on every read.
    size_t n = run.n;
    if (run.open && !byPhrase)
        n -= holdBack < n ? holdBack & ~size_t{1} : n;
    const unsigned char *in = run.in;
    for (size_t i = 0; i < n; i += 2) {
        const unsigned counterpart = map.out[in[i] << 8 | in[i + 1]];
        out[i] = static_cast<unsigned char>(counterpart >> 8);
        out[i + 1] = static_cast<unsigned char>(counterpart);
    }
    if (!byPhrase)
        return n;
    return phrases->Convert(in, n, out, run.open, alone, context);
}

size_t HoldBackFor(const Phrases *phrases)
{
    const size_t longest = phrases != nullptr ? phrases->LongestChars() : 0;
    return longest > 1 ? 2 * (longest - 1) : 2;
}

}  // namespace dravon::conv
