// The directory of dravon-conv.exe, where the zip puts the tables and the
// phrase data beside it; nothing is installed elsewhere.
#include <windows.h>

#include "System.h"
#include "Wide_win32.h"

namespace dravon::conv {

const char *const kDataPlaces = "the directory of the command";

std::string CommandDir()
{
    std::wstring path(32768, L'\0');
    const DWORD n =
        GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0 || n >= path.size())
        return {};
    path.resize(n);
    const size_t slash = path.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::string() : Narrow(path.substr(0, slash));
}

std::string InstalledDataDir()
{
    return {};
}

}  // namespace dravon::conv
