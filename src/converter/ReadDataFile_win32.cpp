// Data files on Windows: opened by the ANSI path the library is given,
// asked what they are before anything is read, so that a pipe or a device
// such as NUL or CON is refused rather than waited for, and read at
// offsets by ReadFile with an OVERLAPPED offset.
#include <windows.h>

#include <cerrno>
#include <cstring>

#include "converter/DataFiles.h"
#include "dravon_converter.h"

namespace dravon::converter {

namespace {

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

class Win32File final : public DataFile {
  public:
    Win32File(HANDLE handle, uint64_t size) : DataFile(size), handle_(handle) {}
    ~Win32File() override { CloseHandle(handle_); }

  private:
    ptrdiff_t ReadSome(uint64_t offset, unsigned char *to, size_t n,
                       std::string &reason) const override
    {
        OVERLAPPED where{};
        where.Offset = static_cast<DWORD>(offset);
        where.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD r = 0;
        if (ReadFile(handle_, to, static_cast<DWORD>(n < 0x40000000 ? n : 0x40000000), &r,
                     &where))
            return r;
        const DWORD code = GetLastError();
        if (code == ERROR_HANDLE_EOF)
            return 0;
        reason = std::strerror(ErrnoOf(code));
        return -1;
    }

    HANDLE handle_;
};

}  // namespace

std::unique_ptr<DataFile> OpenDataFile(const std::string &path, DataError &error)
{
    // Backup semantics open a directory too, so that it is said to be no
    // regular file.
    const HANDLE handle =
        CreateFileA(path.c_str(), GENERIC_READ,
                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        Failed(error, path, GetLastError());
        return nullptr;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileType(handle) != FILE_TYPE_DISK)
        Fail(error, DRAVON_ERROR_DATA_READ, path, "not a regular file");
    else if (!GetFileInformationByHandle(handle, &info))
        Failed(error, path, GetLastError());
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        Fail(error, DRAVON_ERROR_DATA_READ, path, "not a regular file");
    else
        return std::make_unique<Win32File>(
            handle, uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow);
    CloseHandle(handle);
    return nullptr;
}

}  // namespace dravon::converter
