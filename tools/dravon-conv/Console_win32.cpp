// Standard error on Windows: on a console its characters, written wide,
// so that the report's Chinese shows whatever the console's code page;
// redirected, UTF-8 bytes as on other systems.
#include <windows.h>

#include "System.h"
#include "Wide_win32.h"

namespace dravon::conv {

void WriteError(const std::string &text)
{
    const HANDLE handle = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode, written;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = Widen(text);
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written,
                      nullptr);
    } else {
        WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written,
                  nullptr);
    }
}

}  // namespace dravon::conv
