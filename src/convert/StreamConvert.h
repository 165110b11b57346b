// Conversion of a byte stream of any size, NUL bytes included, in pieces:
// the same output as the library's scan over the whole stream, with each
// run between NUL bytes converted as one string.
#ifndef DRAVON_STREAMCONVERT_H
#define DRAVON_STREAMCONVERT_H

#include <cstddef>

#include "tables/PairMap.h"

namespace dravon {

struct StreamConvert {
    const PairMap *map;      // the output of every pair
    bool held;               // a lead byte from the end of the last piece
    unsigned char heldByte;  // waits for its trail byte
};

// A stream converted through map, which outlives it.
StreamConvert StartStream(const PairMap &map);

// Converts the next n bytes of the stream into out, which has room for
// n + 1 bytes, and returns how many bytes it wrote.  A lead byte at the
// end of the piece is held back until the next piece brings its trail byte.
size_t ConvertChunk(StreamConvert &stream, const unsigned char *in, size_t n,
                    unsigned char *out);

// Ends the stream: a lead byte still held is written unchanged.  Returns
// how many bytes it wrote to out (0 or 1).
size_t FinishStream(StreamConvert &stream, unsigned char *out);

}  // namespace dravon

#endif
