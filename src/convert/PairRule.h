// What the scan writes for one pair, by the table itself.
#ifndef DRAVON_PAIRRULE_H
#define DRAVON_PAIRRULE_H

#include <cstdint>

#include "tables/CharTbl.h"

namespace dravon {

// The layouts of the library's own tables, inlined where they are used;
// any other goes through its pointer.
struct LocalLayout {
    int32_t operator()(uint32_t lead, uint32_t trail) const { return LocalCharIndex(lead, trail); }
};
struct UniLayout {
    int32_t operator()(uint32_t lead, uint32_t trail) const { return UniCharIndex(lead, trail); }
};
struct AnyLayout {
    KeyLayout keyLayout;
    int32_t operator()(uint32_t lead, uint32_t trail) const { return keyLayout(lead, trail); }
};

// Writes the counterpart of the pair in[0], in[1] to out[0], out[1], or
// the pair itself when its entry lies outside the table, is the
// no-counterpart mark or holds a zero byte (writing that would cut the
// string short there).  A NUL trail byte keeps the pair too, which is the
// same as copying the lead byte and then the NUL as single bytes.
template <typename Layout>
void ConvertPair(const unsigned char *in, unsigned char *out, const CharTbl &table,
                 Layout layout)
{
    const unsigned lead = in[0];
    const unsigned trail = in[1];
    const uint32_t e = static_cast<uint32_t>(layout(lead, trail)) + 1u;
    const bool inside = e < static_cast<uint32_t>(kCharTblEntries);
    const unsigned char *c = table.entry[inside ? e : 0u];
    const unsigned c0 = c[0];
    const unsigned c1 = c[1];
    const bool keep = !inside || c0 == kNoCounterpart || c0 == 0 || c1 == 0 || trail == 0;
    out[0] = static_cast<unsigned char>(keep ? lead : c0);
    out[1] = static_cast<unsigned char>(keep ? trail : c1);
}

}  // namespace dravon

#endif
