// Files through the wide API and the C runtime's descriptors, paths in
// UTF-8 made UTF-16 here.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "System.h"
#include "Wide_win32.h"

namespace dravon::conv {

const char kPathSeparator = '\\';

namespace {

int StatusOfHandle(HANDLE handle, FileStatus &status)
{
    status = FileStatus{FileStatus::Other, 0, false, 0, 0};
    switch (GetFileType(handle)) {
    case FILE_TYPE_DISK: {
        BY_HANDLE_FILE_INFORMATION info;
        if (!GetFileInformationByHandle(handle, &info))
            return ErrnoOf(GetLastError());
        status.kind = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0
                          ? FileStatus::Directory
                          : FileStatus::Regular;
        status.size = uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
        status.identified = true;
        status.device = info.dwVolumeSerialNumber;
        status.node = uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow;
        return 0;
    }
    case FILE_TYPE_PIPE: status.kind = FileStatus::Fifo; return 0;
    default: return 0;
    }
}

}  // namespace

int StatusOfPath(const std::string &path, FileStatus &status)
{
    // No access asked: only what the file is.  Directories open with
    // backup semantics.
    const HANDLE handle = CreateFileW(
        Widen(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return ErrnoOf(GetLastError());
    const int error = StatusOfHandle(handle, status);
    CloseHandle(handle);
    return error;
}

bool NameExists(const std::string &path)
{
    // The attributes of a link itself, not of what it names.
    if (GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

int StatusOfFile(int fd, FileStatus &status)
{
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE)
        return EBADF;
    return StatusOfHandle(handle, status);
}

int OpenForReading(const std::string &path)
{
    return _wopen(Widen(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

void CloseFile(int fd)
{
    _close(fd);
}

ptrdiff_t ReadSome(int fd, unsigned char *buffer, size_t n)
{
    return _read(fd, buffer, static_cast<unsigned>(n < INT_MAX ? n : INT_MAX));
}

bool IsTerminal(int fd)
{
    DWORD mode;
    return GetConsoleMode(reinterpret_cast<HANDLE>(_get_osfhandle(fd)), &mode) != 0;
}

std::string Environment(const char *name)
{
    const wchar_t *value = _wgetenv(Widen(name).c_str());
    return value != nullptr ? Narrow(value) : "";
}

namespace {

// wide in the ANSI code page, when it writes every character of it.
bool Ansi(const std::wstring &wide, std::string &ansi)
{
    const int size = static_cast<int>(wide.size());
    BOOL lost = FALSE;
    const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                      nullptr, 0, nullptr, &lost);
    if (lost || (n == 0 && size != 0))
        return false;
    ansi.assign(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, ansi.data(), n,
                        nullptr, &lost);
    return !lost;
}

}  // namespace

bool LibraryPath(const std::string &path, std::string &library)
{
    // The library opens its files with fopen, in the ANSI code page; a
    // name that it cannot write may still have a short form that it can.
    const std::wstring wide = Widen(path);
    if (Ansi(wide, library))
        return true;
    std::wstring shortName(32768, L'\0');
    const DWORD n = GetShortPathNameW(wide.c_str(), shortName.data(),
                                      static_cast<DWORD>(shortName.size()));
    if (n == 0 || n >= shortName.size())
        return false;
    shortName.resize(n);
    return Ansi(shortName, library);
}

}  // namespace dravon::conv
