// What a table gives for one pair: its counterpart, or the pair itself.
// The scan, the pair maps and dravon-conv's report all go by this rule.
#ifndef DRAVON_PAIRRULE_H
#define DRAVON_PAIRRULE_H

#include <cstdint>

#include "tables/CharTbl.h"

namespace dravon {

// The entry whose two bytes replace the pair (lead, trail) read by
// keyLayout, or null when the pair is kept as it is: its entry lies outside
// the table, is the no-counterpart mark or holds a zero byte (writing that
// would cut the string short there).  A NUL trail byte keeps the pair too,
// which is the same as copying the lead byte and then the NUL as single
// bytes.
inline const unsigned char *CounterpartOf(const CharTbl &table, KeyLayout keyLayout,
                                          unsigned lead, unsigned trail)
{
    const uint32_t e = static_cast<uint32_t>(keyLayout(lead, trail)) + 1u;
    if (e >= static_cast<uint32_t>(kCharTblEntries) || trail == 0)
        return nullptr;
    const unsigned char *c = table.entry[e];
    if (c[0] == kNoCounterpart || c[0] == 0 || c[1] == 0)
        return nullptr;
    return c;
}

// Writes what the scan writes for the pair in[0], in[1] to out[0], out[1].
inline void ConvertPair(const unsigned char *in, unsigned char *out, const CharTbl &table,
                        KeyLayout keyLayout)
{
    const unsigned char *c = CounterpartOf(table, keyLayout, in[0], in[1]);
    out[0] = c != nullptr ? c[0] : in[0];
    out[1] = c != nullptr ? c[1] : in[1];
}

}  // namespace dravon

#endif
