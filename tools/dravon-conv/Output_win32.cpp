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

bool OpenOutput(Output &output, const char *path)
{
    if (path == nullptr) {
        output.fd = kStdout;
        output.name = "standard output";
        return true;
    }
    output.name = path;
    FileStatus status;
    const int error = StatusOfPath(path, status);
    if (error != 0 && error != ENOENT) {
        Complain(path, Reason(error));
        return false;
    }
    if (error == 0 && status.kind == FileStatus::Directory) {
        Complain(path, Reason(EISDIR));
        return false;
    }
    if (error == ENOENT || status.kind == FileStatus::Regular) {
        // Replacing a read-only file would succeed where writing it
        // would not; refuse as writing would.
        const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
        if (error == 0 && attributes != INVALID_FILE_ATTRIBUTES &&
            (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            Complain(path, Reason(EACCES));
            return false;
        }
        output.target = path;
        return OpenTemporary(output);
    }
    // A device (NUL, CON) or a pipe: it cannot be replaced, only written.
    output.fd = _wopen(Widen(path).c_str(), _O_WRONLY | _O_BINARY | _O_NOINHERIT);
    if (output.fd < 0) {
        Complain(path, Reason(errno));
        return false;
    }
    return true;
}

bool WriteOutput(Output &output, const unsigned char *data, size_t n)
{
    while (n > 0) {
        const int done =
            _write(output.fd, data, static_cast<unsigned>(n < INT_MAX ? n : INT_MAX));
        if (done < 0) {
            Complain(output.name, Reason(errno));
            return false;
        }
        data += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

bool CommitOutput(Output &output)
{
    if (output.fd == kStdout)
        return true;
    const int fd = output.fd;
    output.fd = -1;
    // The new contents reach the disk before the move makes them the
    // file's, so a crash never leaves an empty file in place of the old one.
    int error = output.temporary && _commit(fd) != 0 ? errno : 0;
    if (_close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        AbandonOutput(output);
        Complain(output.name, Reason(error));
        return false;
    }
    if (output.temporary) {
        if (!MoveFileExW(gTempPath, Widen(output.target).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            error = ErrnoOf(GetLastError());
            AbandonOutput(output);
            Complain(output.name, Reason(error));
            return false;
        }
        gTempPath[0] = L'\0';
        output.temporary = false;
    }
    return true;
}

void AbandonOutput(Output &output)
{
    if (output.fd >= 0 && output.fd != kStdout)
        _close(output.fd);
    output.fd = -1;
    if (output.temporary) {
        DeleteFileW(gTempPath);
        gTempPath[0] = L'\0';
        output.temporary = false;
    }
}

}  // namespace dravon::conv
