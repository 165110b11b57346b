// Windows: msvcrt.dll's strlen may go a byte at a time (Wine's does, and
// then measuring a string costs as much as converting it), so strings are
// measured a machine word at a time.  The words are aligned: the word that
// holds the terminator may hold bytes after it, but it lies in the same
// page as the terminator, so reading it cannot fault.  No build for
// Windows runs under a sanitizer, which would count those bytes as read.
#include "convert/StringLength.h"

#include <cstdint>
#include <cstring>

namespace dravon {

size_t StringLength(const unsigned char *text)
{
    using Word = uintptr_t;
    constexpr Word kOnes = ~Word{0} / 0xFF;
    constexpr Word kHighBits = kOnes * 0x80;
    const unsigned char *p = text;
    for (; reinterpret_cast<uintptr_t>(p) % sizeof(Word) != 0; ++p) {
        if (*p == 0)
            return static_cast<size_t>(p - text);
    }
    for (;;) {
        Word w;
        std::memcpy(&w, p, sizeof w);
        // Nonzero when some byte of w is zero.
        if (((w - kOnes) & ~w & kHighBits) != 0)
            break;
        p += sizeof w;
    }
    while (*p != 0)
        ++p;
    return static_cast<size_t>(p - text);
}

}  // namespace dravon
