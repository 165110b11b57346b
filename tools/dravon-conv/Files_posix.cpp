// Files through POSIX calls, paths as bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "System.h"

namespace dravon::conv {

const char kPathSeparator = '/';

namespace {

void Describe(const struct stat &st, FileStatus &status)
{
    status.kind = S_ISREG(st.st_mode)    ? FileStatus::Regular
                  : S_ISDIR(st.st_mode)  ? FileStatus::Directory
                  : S_ISFIFO(st.st_mode) ? FileStatus::Fifo
                                         : FileStatus::Other;
    status.size = static_cast<uint64_t>(st.st_size);
    // Device and inode together tell whether two paths lead to the same file.
    status.identified = true;
    status.device = static_cast<uint64_t>(st.st_dev);
    status.node = static_cast<uint64_t>(st.st_ino);
}

}  // namespace

int StatusOfPath(const std::string &path, FileStatus &status)
{
    struct stat st;
    // stat follows links, so a link is described by its target; on failure status is left
    // untouched.
    if (stat(path.c_str(), &st) != 0)
        return errno;
    Describe(st, status);
    return 0;
}

bool NameExists(const std::string &path)
{
    struct stat st;
    // lstat looks at the link itself, so a dangling link counts as existing. So does a name that
    // fails with another error than ENOENT, such as EACCES: absence has to be certain.
    return lstat(path.c_str(), &st) == 0 || errno != ENOENT;
}

int StatusOfFile(int fd, FileStatus &status)
{
    struct stat st;
    if (fstat(fd, &st) != 0)
        return errno;
    Describe(st, status);
    return 0;
}

int OpenForReading(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    // Only a hint for read-ahead; where it is refused, as on a pipe, reading works all the same.
    if (fd >= 0)
        posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

void CloseFile(int fd)
{
    close(fd);
}

ptrdiff_t ReadSome(int fd, unsigned char *buffer, size_t n)
{
    // A signal that arrives before any data makes read fail with EINTR, which is no error of the
    // file, so the call is repeated.
    ssize_t got;
    do
        got = read(fd, buffer, n);
    while (got < 0 && errno == EINTR);
    return got;
}

bool IsTerminal(int fd)
{
    return isatty(fd) == 1;
}

std::string Environment(const char *name)
{
    const char *value = std::getenv(name);
    // An unset variable and an empty one look the same to the caller.
    return value != nullptr ? value : "";
}

bool LibraryPath(const std::string &path, std::string &library)
{
    library = path;
    return true;
}

}  // namespace dravon::conv
