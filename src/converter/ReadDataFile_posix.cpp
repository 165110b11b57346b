// Data files on POSIX systems: opened without blocking, so that a FIFO
// without a writer is refused rather than waited for, and read whole.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "converter/DataFiles.h"
#include "dravon_converter.h"

namespace dravon::converter {

namespace {

struct Closing {
    int fd;
    ~Closing() { close(fd); }
};

}  // namespace

bool ReadDataFile(const std::string &path, std::vector<unsigned char> &bytes,
                  DataError &error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int number = errno;
        struct stat link;
        if (number == ENOENT && lstat(path.c_str(), &link) == 0)
            return Fail(error, DRAVON_ERROR_DATA_READ, path,
                        "a symbolic link to nothing");
        return Fail(error,
                    number == ENOENT ? DRAVON_ERROR_DATA_MISSING : DRAVON_ERROR_DATA_READ,
                    path, std::strerror(number));
    }
    const Closing closing{fd};
    struct stat st;
    if (fstat(fd, &st) != 0)
        return Fail(error, DRAVON_ERROR_DATA_READ, path, std::strerror(errno));
    if (!S_ISREG(st.st_mode))
        return Fail(error, DRAVON_ERROR_DATA_READ, path, "not a regular file");
    if (static_cast<uintmax_t>(st.st_size) > kLargestDataFile)
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED, path, "larger than any data file");
    // What a file being rewritten holds at this moment: the checks of its
    // content find it damaged.
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Fail(error, DRAVON_ERROR_DATA_READ, path, std::strerror(errno));
        if (n == 0)
            break;
        got += static_cast<size_t>(n);
    }
    bytes.resize(got);
    return true;
}

}  // namespace dravon::converter
