#include "Inputs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Diagnostics.h"

namespace dravon::conv {

bool IsStdin(const char *file)
{
    return std::strcmp(file, "-") == 0;
}

std::string InputName(const char *file)
{
    return IsStdin(file) ? "standard input" : file;
}

bool CheckInputs(const std::vector<const char *> &files)
{
    for (const char *file : files) {
        if (IsStdin(file))
            continue;
        struct stat st;
        if (stat(file, &st) != 0) {
            Complain(file, Reason(errno));
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            Complain(file, Reason(EISDIR));
            return false;
        }
    }
    return true;
}

int OpenInput(const char *file)
{
    if (IsStdin(file))
        return STDIN_FILENO;
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Complain(file, Reason(errno));
        return -1;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        Complain(file, Reason(EISDIR));
        return -1;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    return fd;
}

void CloseInput(int fd)
{
    if (fd != STDIN_FILENO)
        close(fd);
}

ssize_t ReadSome(int fd, unsigned char *buffer, size_t n)
{
    ssize_t got;
    do
        got = read(fd, buffer, n);
    while (got < 0 && errno == EINTR);
    return got;
}

}  // namespace dravon::conv
