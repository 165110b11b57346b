#include "Output.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "Diagnostics.h"
#include "System.h"

namespace dravon::conv {

namespace {

// The temporary file's name, for the signal handler to remove it.
char gTempPath[4096];

void RemoveTempAndDie(int sig)
{
    if (gTempPath[0] != '\0')
        unlink(gTempPath);
    signal(sig, SIG_DFL);
    raise(sig);
}

void RemoveTempOnSignals()
{
    for (int sig : {SIGINT, SIGTERM, SIGHUP})
        signal(sig, RemoveTempAndDie);
}

mode_t CreationMode()
{
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

std::string DirectoryOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool OpenTemporary(Output &output, mode_t mode)
{
    const std::string dir = DirectoryOf(output.target);
    const std::string pattern = dir + "/." + BaseOf(output.target) + ".XXXXXX";
    if (pattern.size() >= sizeof gTempPath) {
        Complain(output.name, Reason(ENAMETOOLONG));
        return false;
    }
    std::memcpy(gTempPath, pattern.c_str(), pattern.size() + 1);
    RemoveTempOnSignals();
    output.fd = mkstemp(gTempPath);
    if (output.fd < 0) {
        gTempPath[0] = '\0';
        ComplainTemporary(output, dir, errno);
        return false;
    }
    output.temporary = true;
    if (fchmod(output.fd, mode) != 0) {
        const int error = errno;
        AbandonOutput(output);
        Complain(output.name, Reason(error));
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
    struct stat st;
    if (stat(path, &st) != 0) {
        if (errno != ENOENT) {
            Complain(path, Reason(errno));
            return false;
        }
        output.target = path;
        return OpenTemporary(output, CreationMode());
    }
    if (S_ISDIR(st.st_mode)) {
        Complain(path, Reason(EISDIR));
        return false;
    }
    if (S_ISREG(st.st_mode)) {
        // Renaming would replace a file we may not write; refuse as
        // writing to it would.
        if (access(path, W_OK) != 0) {
            Complain(path, Reason(errno));
            return false;
        }
        // Through a symbolic link, the file it names is replaced and the
        // link stays.
        char resolved[PATH_MAX];
        output.target = realpath(path, resolved) != nullptr ? resolved : path;
        return OpenTemporary(output, st.st_mode & 0777);
    }
    // A device, a pipe or a socket: it cannot be replaced, only written.
    output.fd = open(path, O_WRONLY | O_CLOEXEC);
    if (output.fd < 0) {
        Complain(path, Reason(errno));
        return false;
    }
    return true;
}

bool WriteOutput(Output &output, const unsigned char *data, size_t n)
{
    while (n > 0) {
        const ssize_t done = write(output.fd, data, n);
        if (done < 0) {
            if (errno == EINTR)
                continue;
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
    // The new contents reach the disk before the rename makes them the
    // file's, so a crash never leaves an empty file in place of the old
    // one; a file system may report a failed write only here or at close.
    int error = output.temporary && fsync(fd) != 0 ? errno : 0;
    if (close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0) {
        AbandonOutput(output);
        Complain(output.name, Reason(error));
        return false;
    }
    if (output.temporary) {
        if (rename(gTempPath, output.target.c_str()) != 0) {
            error = errno;
            AbandonOutput(output);
            Complain(output.name, Reason(error));
            return false;
        }
        gTempPath[0] = '\0';
        output.temporary = false;
    }
    return true;
}

void AbandonOutput(Output &output)
{
    if (output.fd >= 0 && output.fd != kStdout)
        close(output.fd);
    output.fd = -1;
    if (output.temporary) {
        unlink(gTempPath);
        gTempPath[0] = '\0';
        output.temporary = false;
    }
}

}  // namespace dravon::conv
