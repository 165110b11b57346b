// POSIX systems have no OEM code page; answer as a Windows compatibility
// layer would for the same locale environment, so that a process behaves
// alike natively and under it.
#include <cstring>

#include "frame/IsGbSystem.h"
#include "frame/LocaleCodePage.h"

namespace dravon {

size_t QueryOemCodePage(char (&buffer)[kCodePageTextSize])
{
    const char *text = LocaleCodePage(SystemLocale());
    const size_t size = std::strlen(text) + 1;
    std::memcpy(buffer, text, size);
    return size;
}

}  // namespace dravon
