/*
 * Turns a conversion table into a map that answers, with one lookup per two-byte code, whether it
 * is a character and what to write for it. PlanFor picks the table file and the function that
 * numbers its records; BuildCodeMap then walks every lead and trail byte through that function and
 * fills the slot. The table passed in must be the one PlanFor names for the same two encodings,
 * since the record numbers only fit that layout.
 */
#include "CodeMap.h"

namespace dravon::conv {

namespace {

// The codes GBK adds inside the rows and columns GB2312 uses (small roman
// numerals, vertical forms, a few phonetic letters), from GBK's mapping.
constexpr uint16_t kGbkAdditionsRanges[][2] = {
    {0xA2A1, 0xA2AA}, {0xA6E0, 0xA6EB}, {0xA6EE, 0xA6F2}, {0xA6F4, 0xA6F5},
    {0xA8BB, 0xA8BB}, {0xA8BD, 0xA8BE}, {0xA8C0, 0xA8C0},
};

// Judges by row and column, so positions GB2312 leaves unassigned also pass; BuildCodeMap asks
// only about codes the table already holds as characters. 0xA2A1 passes the row and column tests
// and is turned away by the ranges.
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

bool GbkTrail(unsigned trail)
{
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFE);
}

bool Cp950Trail(unsigned trail)
{
    return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE);
}

}  // namespace

int32_t GbkRecord(unsigned lead, unsigned trail)
{
    if (!IsLead(lead) || !GbkTrail(trail))
        return -1;
    // Trail byte 7F has no column: 7E gives 62 and 80 gives 63. For B0A1 the record is 190 * 47 +
    // 96 = 9026.
    const unsigned column = trail <= 0x7E ? trail - 0x40 : trail - 0x41;
    return static_cast<int32_t>(190 * (lead - 0x81) + column);
}

int32_t Cp950Record(unsigned lead, unsigned trail)
{
    if (!IsLead(lead) || !Cp950Trail(trail))
        return -1;
    // The second trail range continues the first: 7E gives 62, A1 gives 63 and FE gives 156, the
    // last of 157.
    const unsigned column = trail <= 0x7E ? trail - 0x40 : 63 + trail - 0xA1;
    return static_cast<int32_t>(157 * (lead - 0x81) + column);
}

int32_t Big5LibraryRecord(unsigned lead, unsigned trail)
{
    if (lead < 0xA1 || !IsLead(lead) || !Cp950Trail(trail))
        return -1;
    return UniCharIndex(lead, trail);
}

TablePlan PlanFor(Encoding from, Encoding to)
{
    if (IsGbSide(from))
        return {"gbk-to-big5.cod", GbkRecord, IsGbSide(to)};
    if (to == Encoding::Big5)
        return {"big5-to-gbk.cod", Cp950Record, true};
    if (to == Encoding::Gbk)
        return {"big5-to-gbk.cod", Cp950Record, false};
    // Big5 to GB2312 is the library's table, which holds GB2312 codes only.
    return {"dravonbg.cod", Big5LibraryRecord, false};
}

void BuildCodeMap(CodeMap &map, Encoding from, Encoding to, const CharTbl &table)
{
    const TablePlan plan = PlanFor(from, to);
    map.from = from;
    map.to = to;
    map.copy = plan.copy;
    const bool gbInput = IsGbSide(from);
    const uint16_t inSquare = gbInput ? kGbSquare : kBig5Square;
    const uint16_t outSquare = gbInput ? kBig5Square : kGbSquare;
    // A GBK character outside GB2312 matters where the label or the output
    // says GB2312.
    const bool noteOutside =
        from == Encoding::Gb2312 || (plan.copy && to == Encoding::Gb2312);
    // Every slot is written, and kind is assigned afresh, so a kDoubtful mark has to be set after
    // this has run.
    for (unsigned lead = 0; lead < 0x100; ++lead) {
        for (unsigned trail = 0; trail < 0x100; ++trail) {
            const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail)};
            const unsigned slot = SlotOf(pair);
            // The pair stands for itself until a counterpart replaces it; when copying, it stays
            // so.
            map.out[slot] = static_cast<uint16_t>(slot);
            map.kind[slot] = 0;
            if (!IsLead(lead))
                continue;
            const bool inRange = gbInput ? GbkTrail(trail) : Cp950Trail(trail);
            if (!inRange)
                continue;
            map.kind[slot] = kPair;
            const int32_t record = plan.record(lead, trail);
            // Record r lies in entry r + 1, so record 0 reads entry 1 and the bound is tested on
            // the shifted number.
            if (record < 0 || record + 1 >= kCharTblEntries)
                continue;
            const unsigned char *entry = table.entry[record + 1];
            if (entry[0] == kNoCounterpart || entry[0] == 0 || entry[1] == 0)
                continue;
            uint8_t kind = kPair | kChar;
            if (gbInput && !InGb2312(lead, trail))
                kind |= kOutsideGb2312;
            if ((kind & kOutsideGb2312) && noteOutside)
                kind |= kNoted;
            if (!plan.copy) {
                const unsigned counterpart = entry[0] << 8 | entry[1];
                if (counterpart == outSquare && (lead << 8 | trail) != inSquare)
                    kind |= kSquare | kNoted;
                // SlotOf keeps the bytes in memory order: on a little-endian machine A1 BC becomes
                // 0xBCA1, while counterpart above is 0xA1BC for comparing with the constants.
                map.out[slot] = static_cast<uint16_t>(SlotOf(entry));
            }
            map.kind[slot] = kind;
        }
    }
}

}  // namespace dravon::conv
