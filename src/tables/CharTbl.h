// The two code tables and the key layouts that turn a two-byte code into
// its record number.
#ifndef DRAVON_CHARTBL_H
#define DRAVON_CHARTBL_H

#include <cstdint>

namespace dravon {

// Entry 0 is never filled: record r lives in entry r + 1, so record -1
// (reachable from a few malformed pairs) reads a zero entry.
constexpr int32_t kCharTblEntries = 30000;

// First byte of an entry that has no counterpart: the input pair is kept.
constexpr unsigned char kNoCounterpart = 0x20;

struct CharTbl {
    unsigned char entry[kCharTblEntries][2];
};

extern CharTbl LocalCharTbl;  // keyed by GB2312 codes, holds Big5 codes
extern CharTbl UniCharTbl;    // keyed by Big5 codes, holds GB2312 codes

// Writes count entries into table, from entry first on, and brings what
// the library derives from its own two tables up to date.  Anything but the
// loader that changes entries (tests, fuzz targets) goes through here.
void WriteCharTbl(CharTbl &table, int32_t first, const unsigned char (*entries)[2],
                  int32_t count);

using KeyLayout = int32_t (*)(uint32_t lead, uint32_t trail);

// GB2312: rows A1..FE of 94 cells A1..FE.  Bytes outside those ranges are
// not rejected; they land where the arithmetic puts them, possibly in an
// earlier row or (for record numbers below -1) outside the table.
constexpr int32_t LocalCharIndex(uint32_t lead, uint32_t trail)
{
    return 94 * (static_cast<int32_t>(lead) - 0xA1) +
           (static_cast<int32_t>(trail) - 0xA1);
}

// Big5: rows A1..FE of 157 columns, 40..7E then A1..FE.  Trail bytes 7F..A0
// share the columns of A1..C2, as the arithmetic gives.
constexpr int32_t UniCharIndex(uint32_t lead, uint32_t trail)
{
    const int32_t t = static_cast<int32_t>(trail);
    const int32_t column = t <= 0xA0 ? t - 0x40 : 63 + (t - 0xA1);
    return 157 * (static_cast<int32_t>(lead) - 0xA1) + column;
}

}  // namespace dravon

#endif
