// The reference model that the tests and fuzz targets hold the library to:
// the library's rules written out plainly, one byte at a time, with their
// own arithmetic and none of the library's code.  Only the shape of a
// table (CharTbl) and the names of the directions are shared.
#ifndef DRAVON_MODEL_H
#define DRAVON_MODEL_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tables/CharTbl.h"
#include "tables/Direction.h"

namespace dravon::model {

using Bytes = std::vector<unsigned char>;

// A record number from a code's two bytes, as a key layout gives it.
using Layout = int32_t (*)(uint32_t lead, uint32_t trail);

// GB2312: 94 cells a row from A1A1; Big5: 157 columns a row from A140,
// 40..7E then A1..FE.  Any bytes, wherever the arithmetic puts them.
int32_t GbRecord(uint32_t lead, uint32_t trail);
int32_t Big5Record(uint32_t lead, uint32_t trail);
Layout LayoutOf(Direction direction);

// The regular codes of the source side of direction, in record order:
// 8,836 of GB2312 (A1A1..FEFE), 14,758 of Big5 (A140..FEFE).
int32_t CodeCount(Direction direction);
Bytes CodeOf(Direction direction, int32_t record);

// The two bytes a pair becomes, written to out: its entry (record + 1)
// when that lies in the table and holds neither the 0x20 mark first nor a
// zero byte, else the pair itself.
void Pair(unsigned char lead, unsigned char trail, const CharTbl &table, Layout layout,
          unsigned char *out);

// Exactly n bytes converted into out: a byte below 0xA0 is itself; a byte
// from 0xA0 up with a non-NUL byte after it is a pair; a lead byte before a
// NUL or at the end is itself.  Returns n, or n - 1 when the last byte is
// a lead byte without its trail byte.
size_t Span(const unsigned char *in, size_t n, unsigned char *out, const CharTbl &table,
            Layout layout);

// A string converted as the exported functions do when they convert: up
// to its first NUL, then the terminator.
Bytes String(const Bytes &text, const CharTbl &table, Direction direction);

// A table file read as the loader reads it: CR LF as LF, 0x1A ends it,
// three-byte records into entries 1 upwards (a last record may lack its
// separator, a lone last byte is dropped), entries past the last kept.
void Load(const Bytes &file, CharTbl &table);

}  // namespace dravon::model

#endif
