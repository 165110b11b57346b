// The character scan shared by every conversion.
#ifndef DRAVON_CONVERTCHARS_H
#define DRAVON_CONVERTCHARS_H

#include <cstddef>

#include "tables/CharTbl.h"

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

// The same scan over exactly n bytes, NUL bytes included (each is a single
// byte), writing exactly n bytes and no terminator.
void ConvertSpan(const unsigned char *in, size_t n, unsigned char *out,
                 const CharTbl &table, KeyLayout keyLayout);

}  // namespace dravon

#endif
