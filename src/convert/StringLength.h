// The length of a NUL-terminated string, as the conversions measure it.
// One file per platform, chosen by the build (StringLength_*.cpp).
#ifndef DRAVON_STRINGLENGTH_H
#define DRAVON_STRINGLENGTH_H

#include <cstddef>

namespace dravon {

// The number of bytes before the terminator.
size_t StringLength(const unsigned char *text);

// The same among the first limit bytes of text, which are all read only
// when none of them is the terminator; limit then.
size_t StringLengthWithin(const unsigned char *text, size_t limit);

}  // namespace dravon

#endif
