// The C library's strlen and memchr, which the sanitizers know to read no
// further than the terminator.
#include "convert/StringLength.h"

#include <cstring>

namespace dravon {

size_t StringLength(const unsigned char *text)
{
    return std::strlen(reinterpret_cast<const char *>(text));
}

size_t StringLengthWithin(const unsigned char *text, size_t limit)
{
    const void *end = std::memchr(text, 0, limit);
    return end == nullptr
               ? limit
               : static_cast<size_t>(static_cast<const unsigned char *>(end) - text);
}

}  // namespace dravon
