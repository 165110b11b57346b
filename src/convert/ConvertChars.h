// The character scan shared by every conversion.
#ifndef DRAVON_CONVERTCHARS_H
#define DRAVON_CONVERTCHARS_H

#include <cstddef>

#include "tables/CharTbl.h"
#include "tables/Direction.h"
#include "tables/PairMap.h"

namespace dravon {

// Converts the NUL-terminated inText into outText, which has room for its
// length plus one byte and does not overlap it.  Bytes below 0xA0 are
// copied; a byte from 0xA0 up and the byte after it form a pair that is
// replaced by its entry in table.  The pair is kept as it is when the entry
// is the no-counterpart mark, holds a zero byte, or lies outside the table,
// so the output always has the input's length.  A lead byte with no trail
// byte before the terminator is copied.
void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  const CharTbl &table, KeyLayout keyLayout);

// The same with the library's table of direction, through its pair map.
void ConvertChars(const unsigned char *inText, unsigned char *outText,
                  Direction direction);

// A string of up to four bytes, n of them before its terminator, converted
// through map with no branch on what its bytes are.  Exactly n bytes are
// written; out may be in itself.
void ConvertTinyString(const unsigned char *in, size_t n, unsigned char *out,
                       const PairMap &map);

// The same scans over exactly n bytes, writing exactly n bytes and no
// terminator.  A NUL byte ends a string, so it is never a trail byte: a
// lead byte before it is copied, and the NUL too, as a single byte.  The
// result is n, or n - 1 when the last byte is a lead byte that was copied
// for want of its trail byte, so that a caller converting a stream in
// pieces can hold that byte back for the next piece.
size_t ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                   const CharTbl &table, KeyLayout keyLayout);
size_t ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                   Direction direction);

}  // namespace dravon

#endif
