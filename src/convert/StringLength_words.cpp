// Windows: msvcrt.dll's strlen and memchr may go a byte at a time (Wine's
// do, and then measuring a string costs as much as converting it), so
// strings are measured a machine word at a time, with no branch on where
// in its word a string begins or ends.  The words are aligned: the first
// may hold bytes before the string and the last bytes after its
// terminator, but each lies in the page of a byte of the string, so
// reading it cannot fault.  No build for Windows runs under a sanitizer,
// which would count those bytes as read.
#include "convert/StringLength.h"

#include <cstdint>
#include <cstring>

namespace dravon {

namespace {

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__,
              "the first byte of a word is its low byte");

using Word = uintptr_t;
constexpr size_t kWordSize = sizeof(Word);

// The high bit of each byte of w that is zero, exact from the low byte up
// to the first zero byte, which is all that is used.
Word ZeroBytes(Word w)
{
    constexpr Word kOnes = ~Word{0} / 0xFF;
    return (w - kOnes) & ~w & (kOnes * 0x80);
}

Word WordAt(const unsigned char *p)
{
    Word w;
    std::memcpy(&w, p, kWordSize);
    return w;
}

// ZeroBytes of the word that holds text, its bytes before text made
// nonzero first, so that no zero byte among them is found or lends a borrow
// to the bytes after it; p is set to that word.
Word FirstZeroBytes(const unsigned char *text, const unsigned char *&p)
{
    const size_t offset = reinterpret_cast<uintptr_t>(text) % kWordSize;
    p = text - offset;
    return ZeroBytes(WordAt(p) | ((Word{1} << (8 * offset)) - 1));
}

// Where in its word the first zero byte of a nonzero ZeroBytes is.
size_t FirstZero(Word zeros)
{
    return static_cast<size_t>(__builtin_ctzll(zeros)) / 8;
}

}  // namespace

size_t StringLength(const unsigned char *text)
{
    const unsigned char *p;
    Word zeros = FirstZeroBytes(text, p);
    while (zeros == 0) {
        p += kWordSize;
        zeros = ZeroBytes(WordAt(p));
    }
    return static_cast<size_t>(p - text) + FirstZero(zeros);
}

size_t StringLengthWithin(const unsigned char *text, size_t limit)
{
    if (limit == 0)
        return 0;
    // The last word read is the one that holds text[limit - 1].
    const unsigned char *last = text + (limit - 1);
    const unsigned char *p;
    Word zeros = FirstZeroBytes(text, p);
    while (zeros == 0 && static_cast<size_t>(last - p) >= kWordSize) {
        p += kWordSize;
        zeros = ZeroBytes(WordAt(p));
    }
    if (zeros == 0)
        return limit;
    const size_t n = static_cast<size_t>(p - text) + FirstZero(zeros);
    return n < limit ? n : limit;
}

}  // namespace dravon
