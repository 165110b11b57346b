// The process-wide mode flag and the code-page probe that sets it.
#ifndef DRAVON_ISGBSYSTEM_H
#define DRAVON_ISGBSYSTEM_H

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace dravon {

// 1 when the system's default OEM code page is 936.  The conversions
// convert only when it is exactly 1.  Atomic, since InitCharTbl may set it
// while conversions read it; a 32-bit integer all the same.
extern std::atomic<int32_t> IsGbSystem;
static_assert(sizeof(std::atomic<int32_t>) == 4 &&
                  std::atomic<int32_t>::is_always_lock_free,
              "the flag is a plain 32-bit integer");

// The size of the buffer the code-page query writes into.
constexpr size_t kCodePageTextSize = 256;

// 1 when the system's default OEM code page is 936, 0 otherwise
// (including when the query fails).
int32_t IsGbCodePage();

// Reads code-page text as atoi does: leading white space (09..0D, 20), one
// optional sign, then decimal digits up to the first non-digit; no digits
// give 0.  Reads no further than the terminator or size bytes, whichever
// comes first.  A value too large for int32_t saturates.
int32_t ReadCodePage(const char *text, size_t size);

// Platform part: writes the default OEM code page of the system default
// locale as decimal text into buffer and returns the number of bytes
// written, terminator included, or 0 when the query failed.
size_t QueryOemCodePage(char (&buffer)[kCodePageTextSize]);

}  // namespace dravon

#endif
