/*
 * Numbers two-byte codes row by row: the row's index times its length, plus the trail byte's
 * column.
 */
#include "converter/Structure.h"

#include "tables/CharTbl.h"

namespace dravon::converter {

int32_t GbkRecord(unsigned lead, unsigned trail)
{
    if (!IsLead(lead) || !IsGbkTrail(trail))
        return -1;
    // 7F is no trail byte, so the upper part moves down one: 7E gives 62 and 80 gives 63.
    const unsigned column = trail <= 0x7E ? trail - 0x40 : trail - 0x41;
    return static_cast<int32_t>(190 * (lead - 0x81) + column);
}

int32_t Cp950Record(unsigned lead, unsigned trail)
{
    if (!IsLead(lead) || !IsCp950Trail(trail))
        return -1;
    // 40-7E take columns 0 to 62, so A1 gives 63 and FE gives 156, the last of 157.
    const unsigned column = trail <= 0x7E ? trail - 0x40 : 63 + trail - 0xA1;
    return static_cast<int32_t>(157 * (lead - 0x81) + column);
}

int32_t Big5LibraryRecord(unsigned lead, unsigned trail)
{
    if (lead < 0xA1 || !IsLead(lead) || !IsCp950Trail(trail))
        return -1;
    return UniCharIndex(lead, trail);
}

}  // namespace dravon::converter
