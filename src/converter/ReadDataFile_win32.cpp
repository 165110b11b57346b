// Data files on Windows: opened by the ANSI path the library is given,
// asked what they are before anything is read, so that a pipe or a device
// such as NUL or CON is refused rather than waited for, and read whole.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "converter/DataFiles.h"
#include "dravon_converter.h"

namespace dravon::converter {

namespace {

struct Closing {
    HANDLE handle;
    ~Closing() { CloseHandle(handle); }
};

// The errno value of a failed call, for strerror's words.
int ErrnoOf(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME: return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return EACCES;
    case ERROR_INVALID_NAME: return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return ENOMEM;
    default: return EIO;
    }
}

bool Failed(DataError &error, const std::string &path, DWORD code)
{
    const int number = ErrnoOf(code);
    return Fail(error,
                number == ENOENT ? DRAVON_ERROR_DATA_MISSING : DRAVON_ERROR_DATA_READ,
                path, std::strerror(number));
}

}  // namespace

bool ReadDataFile(const std::string &path, std::vector<unsigned char> &bytes,
                  DataError &error)
{
    // Backup semantics open a directory too, so that it is said to be no
    // regular file.
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return Failed(error, path, GetLastError());
    const Closing closing{handle};
    if (GetFileType(handle) != FILE_TYPE_DISK)
        return Fail(error, DRAVON_ERROR_DATA_READ, path, "not a regular file");
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info))
        return Failed(error, path, GetLastError());
    if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return Fail(error, DRAVON_ERROR_DATA_READ, path, "not a regular file");
    const uint64_t size = uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow;
    if (size > kLargestDataFile)
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED, path, "larger than any data file");
    // What a file being rewritten holds at this moment: the checks of its
    // content find it damaged.
    bytes.resize(static_cast<size_t>(size));
    size_t got = 0;
    while (got < bytes.size()) {
        DWORD n = 0;
        if (!ReadFile(handle, bytes.data() + got, static_cast<DWORD>(bytes.size() - got),
                      &n, nullptr))
            return Failed(error, path, GetLastError());
        if (n == 0)
            break;
        got += n;
    }
    bytes.resize(got);
    return true;
}

}  // namespace dravon::converter
