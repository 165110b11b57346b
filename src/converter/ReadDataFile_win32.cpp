// Data files on Windows: read whole through the C runtime's descriptors;
// a device name such as NUL or CON, or a directory, is no regular file.
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "converter/DataFiles.h"
#include "dravon_converter.h"

namespace dravon::converter {

namespace {

struct Closing {
    int fd;
    ~Closing() { _close(fd); }
};

}  // namespace

bool ReadDataFile(const std::string &path, std::vector<unsigned char> &bytes,
                  DataError &error)
{
    struct _stat64 st;
    const int fd = _open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
    if (fd < 0) {
        const int number = errno;
        // A directory is refused by _open itself.
        if (_stat64(path.c_str(), &st) == 0 && (st.st_mode & _S_IFMT) != _S_IFREG)
            return Fail(error, DRAVON_ERROR_DATA_READ, path, "not a regular file");
        return Fail(error,
                    number == ENOENT ? DRAVON_ERROR_DATA_MISSING : DRAVON_ERROR_DATA_READ,
                    path, std::strerror(number));
    }
    const Closing closing{fd};
    if (_fstat64(fd, &st) != 0)
        return Fail(error, DRAVON_ERROR_DATA_READ, path, std::strerror(errno));
    if ((st.st_mode & _S_IFMT) != _S_IFREG)
        return Fail(error, DRAVON_ERROR_DATA_READ, path, "not a regular file");
    if (static_cast<uint64_t>(st.st_size) > kLargestDataFile)
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED, path, "larger than any data file");
    // What a file being rewritten holds at this moment: the checks of its
    // content find it damaged.
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const size_t want = bytes.size() - got;
        const int n = _read(fd, bytes.data() + got,
                            static_cast<unsigned>(want < INT_MAX ? want : INT_MAX));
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
