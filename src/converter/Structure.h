// The byte structure of the encodings the converter reads: GBK (which
// holds GB2312) and code page 950 (Big5), and the record numbers of the
// tables keyed by their codes.
#ifndef DRAVON_CONVERTER_STRUCTURE_H
#define DRAVON_CONVERTER_STRUCTURE_H

#include <cstdint>

namespace dravon::converter {

// Lead bytes of both input encodings, as GBK and code page 950 read them.
constexpr bool IsLead(unsigned byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// GBK's trail bytes: 40-7E, 80-FE.
constexpr bool IsGbkTrail(unsigned byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0x80 && byte <= 0xFE);
}

// Code page 950's trail bytes: 40-7E, A1-FE.
constexpr bool IsCp950Trail(unsigned byte)
{
    return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
}

// The second and fourth byte of a GB18030 four-byte sequence.
constexpr bool IsDigit(unsigned byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

// The white square, each side's mark for a character the other side lacks.
constexpr uint16_t kGbSquare = 0xA1F5;
constexpr uint16_t kBig5Square = 0xA1BC;

// Whether a GBK code is one of GB2312's: in its rows and columns, but for
// what GBK adds there (small roman numerals, vertical forms, a few
// phonetic letters, from GBK's mapping).
constexpr bool InGb2312(unsigned lead, unsigned trail)
{
    if (lead < 0xA1 || trail < 0xA1 || trail > 0xFE)
        return false;
    if ((lead >= 0xAA && lead <= 0xAF) || lead >= 0xF8)
        return false;
    // GBK adds codes in three rows only.
    if (lead != 0xA2 && lead != 0xA6 && lead != 0xA8)
        return true;
    constexpr uint16_t kGbkAdditions[][2] = {
        {0xA2A1, 0xA2AA}, {0xA6E0, 0xA6EB}, {0xA6EE, 0xA6F2}, {0xA6F4, 0xA6F5},
        {0xA8BB, 0xA8BB}, {0xA8BD, 0xA8BE}, {0xA8C0, 0xA8C0},
    };
    const unsigned code = lead << 8 | trail;
    for (const auto &range : kGbkAdditions)
        if (code >= range[0] && code <= range[1])
            return false;
    return true;
}

// The trail bytes of an input encoding, in order.
struct TrailBytes {
    unsigned char byte[190];
    int32_t count;
};
constexpr TrailBytes TrailBytesOf(bool (*isTrail)(unsigned))
{
    TrailBytes trails{};
    for (unsigned b = 0; b < 0x100; ++b)
        if (isTrail(b))
            trails.byte[trails.count++] = static_cast<unsigned char>(b);
    return trails;
}

inline constexpr TrailBytes kGbkTrails = TrailBytesOf(IsGbkTrail);
inline constexpr TrailBytes kCp950Trails = TrailBytesOf(IsCp950Trail);

// Record numbers of a code in the converter's tables; -1 for a code
// outside them.  Each numbers a row's codes one after another in the
// order of their trail bytes, or none of them.
// GBK: lead 81-FE, 190 trail bytes 40-7E, 80-FE.
int32_t GbkRecord(unsigned lead, unsigned trail);
// Code page 950: lead 81-FE, 157 trail bytes 40-7E, A1-FE.
int32_t Cp950Record(unsigned lead, unsigned trail);
// The library's Big5 table read as code page 950 reads it: lead A1-FE.
int32_t Big5LibraryRecord(unsigned lead, unsigned trail);

using RecordOf = int32_t (*)(unsigned lead, unsigned trail);

// How many records each table holds: GBK's and code page 950's 126 rows,
// the library's 94 rows of GB2312 and of Big5.
constexpr int32_t kGbkRecords = 126 * 190;
constexpr int32_t kCp950Records = 126 * 157;
constexpr int32_t kGb2312Records = 94 * 94;
constexpr int32_t kBig5Records = 94 * 157;

}  // namespace dravon::converter

#endif
