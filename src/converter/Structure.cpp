#include "converter/Structure.h"

#include "tables/CharTbl.h"

namespace dravon::converter {

namespace {

// The codes GBK adds inside the rows and columns GB2312 uses (small roman
// numerals, vertical forms, a few phonetic letters), from GBK's mapping.
constexpr uint16_t kGbkAdditionsRanges[][2] = {
    {0xA2A1, 0xA2AA}, {0xA6E0, 0xA6EB}, {0xA6EE, 0xA6F2}, {0xA6F4, 0xA6F5},
    {0xA8BB, 0xA8BB}, {0xA8BD, 0xA8BE}, {0xA8C0, 0xA8C0},
};

}  // namespace

bool InGb2312(unsigned lead, unsigned trail)
{
    if (lead < 0xA1 || trail < 0xA1 || trail > 0xFE)
        return false;
    if ((lead >= 0xAA && lead <= 0xAF) || lead >= 0xF8)
        return false;
    const unsigned code = lead << 8 | trail;
    for (const auto &range : kGbkAdditionsRanges)
        if (code >= range[0] && code <= range[1])
            return false;
    return true;
}

int32_t GbkRecord(unsigned lead, unsigned trail)
{
    if (!IsLead(lead) || !IsGbkTrail(trail))
        return -1;
    const unsigned column = trail <= 0x7E ? trail - 0x40 : trail - 0x41;
    return static_cast<int32_t>(190 * (lead - 0x81) + column);
}

int32_t Cp950Record(unsigned lead, unsigned trail)
{
    if (!IsLead(lead) || !IsCp950Trail(trail))
        return -1;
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
