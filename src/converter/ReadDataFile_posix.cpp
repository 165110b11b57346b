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
    explicit PosixFile(int fd) : fd_(fd) {}
    ~PosixFile() override { close(fd_); }
    uint64_t Size() const override { return size_; }
    bool ReadAt(uint64_t offset, unsigned char *to, size_t n, size_t &got,
                std::string &reason) const override
    {
        got = 0;
        while (got < n) {
            const ssize_t r =
                pread(fd_, to + got, n - got, static_cast<off_t>(offset + got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r < 0) {
                reason = std::strerror(errno);
                return false;
            }
            if (r == 0)
                break;
            got += static_cast<size_t>(r);
        }
        return true;
    }

    uint64_t size_ = 0;

  private:
    int fd_;
};

}  // namespace

std::unique_ptr<DataFile> OpenDataFile(const std::string &path, DataError &error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int number = errno;
        struct stat link;
        if (number == ENOENT && lstat(path.c_str(), &link) == 0)
            Fail(error, DRAVON_ERROR_DATA_READ, path, "a symbolic link to nothing");
        else
            Fail(error,
                 number == ENOENT ? DRAVON_ERROR_DATA_MISSING : DRAVON_ERROR_DATA_READ,
                 path, std::strerror(number));
        return nullptr;
    }
    auto file = std::make_unique<PosixFile>(fd);
    struct stat st;
    if (fstat(fd, &st) != 0) {
        Fail(error, DRAVON_ERROR_DATA_READ, path, std::strerror(errno));
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        Fail(error, DRAVON_ERROR_DATA_READ, path, "not a regular file");
        return nullptr;
    }
    file->size_ = static_cast<uint64_t>(st.st_size);
    return file;
}

}  // namespace dravon::converter
