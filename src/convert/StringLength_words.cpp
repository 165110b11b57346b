// Windows: msvcrt.dll's strlen and memchr may go a byte at a time (Wine's
// do, and then measuring a string costs as much as converting it), so
// strings are measured a machine word at a time.  The words are aligned:
// the word that holds the terminator may hold bytes after it, but it lies
// in the same page as the terminator, so reading it cannot fault.  No build
// for Windows runs under a sanitizer, which would count those bytes as read.
#include "convert/StringLength.h"

#include <cstdint>
#include <cstring>

namespace dravon {

namespace {

using Word = uintptr_t;

bool IsAligned(const unsigned char *p)
{
    return reinterpret_cast<uintptr_t>(p) % sizeof(Word) == 0;
}

// True when some byte of the aligned word at p is zero.
bool HoldsZero(const unsigned char *p)
{
    constexpr Word kOnes = ~Word{0} / 0xFF;
    constexpr Word kHighBits = kOnes * 0x80;
    Word w;
    std::memcpy(&w, p, sizeof w);
    return ((w - kOnes) & ~w & kHighBits) != 0;
}

}  // namespace

size_t StringLength(const unsigned char *text)
{
    const unsigned char *p = text;
    for (; !IsAligned(p); ++p) {
        if (*p == 0)
            return static_cast<size_t>(p - text);
    }
    while (!HoldsZero(p))
        p += sizeof(Word);
    while (*p != 0)
        ++p;
    return static_cast<size_t>(p - text);
}

size_t StringLengthWithin(const unsigned char *text, size_t limit)
{
    const unsigned char *p = text;
    const unsigned char *end = text + limit;
    for (; p != end && !IsAligned(p); ++p) {
        if (*p == 0)
            return static_cast<size_t>(p - text);
    }
    // Whole words only, so that no byte from end on is read.
    while (static_cast<size_t>(end - p) >= sizeof(Word) && !HoldsZero(p))
        p += sizeof(Word);
    for (; p != end; ++p) {
        if (*p == 0)
            return static_cast<size_t>(p - text);
    }
    return limit;
}

}  // namespace dravon
