// The output on Windows: standard output as it is, or a temporary file
// beside -o FILE, moved over it (replacing it) once the whole run
// succeeded, through the wide API.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cerrno>
#include <climits>
#include <cwchar>

#include "Diagnostics.h"
#include "Output.h"
#include "System.h"
#include "Wide_win32.h"

namespace dravon::conv {

namespace {

// The temporary file's name, for the console's Ctrl+C to remove it; it is
// opened sharing deletion, so that removing it needs no closing first.
wchar_t gTempPath[32768];

BOOL WINAPI RemoveTempOnInterrupt(DWORD)
{
    if (gTempPath[0] != L'\0')
        DeleteFileW(gTempPath);
    return FALSE;  // and end as the interrupt would
}

// The directory part of path, as the user typed it: "." when it has none.
std::string DirectoryOf(const std::string &path)
{
    const size_t slash = path.find_last_of("\\/:");
    if (slash == std::string::npos)
        return ".";
    return path.substr(0, slash == 0 || path[slash] == ':' ? slash + 1 : slash);
}

std::string BaseOf(const std::string &path)
{
    const size_t slash = path.find_last_of("\\/:");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OpenTemporary(Output &output)
{
    const std::string dir = DirectoryOf(output.target);
    const char last = dir.back();
    const std::string stem =
        (last == '\\' || last == '/' || last == ':' ? dir : dir + kPathSeparator) + "." +
        BaseOf(output.target) + ".";
    HANDLE handle = INVALID_HANDLE_VALUE;
    DWORD error = ERROR_FILE_EXISTS;
    std::wstring path;
    for (unsigned attempt = 0;
         handle == INVALID_HANDLE_VALUE && error == ERROR_FILE_EXISTS && attempt < 100;
         ++attempt) {
        path = Widen(stem + Format("%08lX", (GetCurrentProcessId() * 7919ul +
                                             GetTickCount() + attempt * 104729ul) &
                                                0xFFFFFFFFul));
        handle =
            CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                        nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        error = handle == INVALID_HANDLE_VALUE ? GetLastError() : 0;
    }
    if (handle == INVALID_HANDLE_VALUE ||
        path.size() >= sizeof gTempPath / sizeof *gTempPath) {
        if (handle != INVALID_HANDLE_VALUE) {
            CloseHandle(handle);
            DeleteFileW(path.c_str());
            error = ERROR_FILENAME_EXCED_RANGE;
        }
        ComplainTemporary(output, dir, ErrnoOf(error));
        return false;
    }
    std::wmemcpy(gTempPath, path.c_str(), path.size() + 1);
    SetConsoleCtrlHandler(RemoveTempOnInterrupt, TRUE);
    output.fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
    output.temporary = true;
    if (output.fd < 0) {
        CloseHandle(handle);
        AbandonOutput(output);
        Complain(output.name, Reason(EMFILE));
        return false;
    }
    return true;
}

}  // namespace

bool OpenReplacement(Output &output, bool exists)
{
    // Replacing a read-only file would succeed where writing it would
    // not; refuse as writing would.
    const DWORD attributes = GetFileAttributesW(Widen(output.name).c_str());
    if (exists && attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        Complain(output.name, Reason(EACCES));
        return false;
    }
    output.target = output.name;
    return OpenTemporary(output);
}

int OpenForWriting(const std::string &path)
{
    return _wopen(Widen(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
}

ptrdiff_t WriteSome(int fd, const unsigned char *data, size_t n)
{
    return _write(fd, data, static_cast<unsigned>(n < INT_MAX ? n : INT_MAX));
}

int CloseOutputFile(int fd, bool sync)
{
    int error = sync && _commit(fd) != 0 ? errno : 0;
    if (_close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

int PutInPlace(const std::string &target)
{
    if (!MoveFileExW(gTempPath, Widen(target).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return ErrnoOf(GetLastError());
    gTempPath[0] = L'\0';
    return 0;
}

void RemoveTemporary()
{
    DeleteFileW(gTempPath);
    gTempPath[0] = L'\0';
}

}  // namespace dravon::conv
