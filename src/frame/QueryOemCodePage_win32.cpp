// Windows: the default OEM code page of the system default locale, as the
// system states it.
#include <windows.h>

#include "frame/IsGbSystem.h"

namespace dravon {

size_t QueryOemCodePage(char (&buffer)[kCodePageTextSize])
{
    // The result counts the bytes written, terminator included; 0 is a
    // failure, after which nothing in the buffer is read.
    const int written = GetLocaleInfoA(LOCALE_SYSTEM_DEFAULT, LOCALE_IDEFAULTCODEPAGE,
                                       buffer, static_cast<int>(kCodePageTextSize));
    return written > 0 ? static_cast<size_t>(written) : 0;
}

}  // namespace dravon
