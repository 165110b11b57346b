// The length of a NUL-terminated string, as the conversions measure it.
// One file per platform, chosen by the build (StringLength_*.cpp).
#ifndef DRAVON_STRINGLENGTH_H
#define DRAVON_STRINGLENGTH_H

#include <cstddef>

namespace dravon {

// The number of bytes before the terminator.
size_t StringLength(const unsigned char *text);

}  // namespace dravon

#endif
