// The C library's strlen, which the sanitizers know to read no further
// than the terminator.
#include "convert/StringLength.h"

#include <cstring>

namespace dravon {

size_t StringLength(const unsigned char *text)
{
    return std::strlen(reinterpret_cast<const char *>(text));
}

}  // namespace dravon
