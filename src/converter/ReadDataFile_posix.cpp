// Data files on POSIX systems: opened without blocking, so that a FIFO
// without a writer is refused rather than waited for, and read at offsets
// by pread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "converter/DataFiles.h"
#include "dravon_converter.h"

namespace dravon::converter {

namespace {

class PosixFile final : public DataFile {
  public:
    PosixFile(int fd, uint64_t size) : DataFile(size), fd_(fd) {}
    ~PosixFile() override { close(fd_); }

  private:
    ptrdiff_t ReadSome(uint64_t offset, unsigned char *to, size_t n,
                       std::string &reason) const override
    {
        for (;;) {
            const ssize_t r = pread(fd_, to, n, static_cast<off_t>(offset));
            if (r >= 0)
                return r;
            // A signal can interrupt pread before it has read anything. The loop then asks again
            // for the same offset, which pread takes as an argument and not from a file position.
            if (errno != EINTR) {
                reason = std::strerror(errno);
                return -1;
            }
        }
    }

    int fd_;
};

}  // namespace

std::unique_ptr<DataFile> OpenDataFile(const std::string &path, DataError &error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Kept at once, since lstat may overwrite errno before the message is made.
        const int number = errno;
        struct stat link;
        // lstat looks at the link itself, so it succeeds where open gave ENOENT for a link whose
        // target is gone. That is reported as a read error, not as a missing file.
        if (number == ENOENT && lstat(path.c_str(), &link) == 0)
            Fail(error, DRAVON_ERROR_DATA_READ, path, "a symbolic link to nothing");
        else
            Fail(error,
                 number == ENOENT ? DRAVON_ERROR_DATA_MISSING : DRAVON_ERROR_DATA_READ,
                 path, std::strerror(number));
        return nullptr;
    }
    struct stat st;
    const char *const wrong = fstat(fd, &st) != 0   ? std::strerror(errno)
                              : !S_ISREG(st.st_mode) ? "not a regular file"
                                                     : nullptr;
    if (wrong != nullptr) {
        Fail(error, DRAVON_ERROR_DATA_READ, path, wrong);
        // No PosixFile owns the descriptor yet, so this path has to close it.
        close(fd);
        return nullptr;
    }
    // From here the PosixFile owns fd and closes it when destroyed; the size is the one fstat gave
    // at opening.
    return std::make_unique<PosixFile>(fd, static_cast<uint64_t>(st.st_size));
}

}  // namespace dravon::converter
