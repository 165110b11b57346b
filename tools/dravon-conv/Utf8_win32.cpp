// Characters of the input in UTF-8 through the system's code pages 936
// and 950, which every Windows has.
#include <windows.h>

#include "Utf8.h"
#include "Wide_win32.h"

namespace dravon::conv {

std::string Utf8Of(Encoding encoding, unsigned lead, unsigned trail)
{
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    wchar_t wide[4];
    const int n = MultiByteToWideChar(IsGbSide(encoding) ? 936 : 950,
                                      MB_ERR_INVALID_CHARS, bytes, 2, wide, 4);
    return n > 0 ? Narrow(std::wstring(wide, static_cast<size_t>(n))) : std::string();
}

}  // namespace dravon::conv
