// The output on POSIX systems: a temporary file made by mkstemp beside the
// target, with its permission bits, renamed over it; signals remove it.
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
        const int error = errno;
        gTempPath[0] = '\0';
        // The directory as the user typed it, unless FILE is a link to
        // another.
        struct stat st;
        const bool link = lstat(output.name.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        ComplainTemporary(output, link ? dir : DirectoryOf(output.name), error);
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

bool OpenReplacement(Output &output, bool exists)
{
    if (!exists) {
        output.target = output.name;
        return OpenTemporary(output, CreationMode());
    }
    // Renaming would replace a file we may not write; refuse as writing
    // to it would.
    struct stat st;
    if (access(output.name.c_str(), W_OK) != 0 || stat(output.name.c_str(), &st) != 0) {
        Complain(output.name, Reason(errno));
        return false;
    }
    // Through a symbolic link, the file it names is replaced and the link
    // stays.
    char resolved[PATH_MAX];
    output.target =
        realpath(output.name.c_str(), resolved) != nullptr ? resolved : output.name;
    return OpenTemporary(output, st.st_mode & 0777);
}

int OpenForWriting(const std::string &path)
{
    return open(path.c_str(), O_WRONLY | O_CLOEXEC);
}

ptrdiff_t WriteSome(int fd, const unsigned char *data, size_t n)
{
    ssize_t done;
    do
        done = write(fd, data, n);
    while (done < 0 && errno == EINTR);
    return done;
}

int CloseOutputFile(int fd, bool sync)
{
    int error = sync && fsync(fd) != 0 ? errno : 0;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

int PutInPlace(const std::string &target)
{
    if (rename(gTempPath, target.c_str()) != 0)
        return errno;
    gTempPath[0] = '\0';
    return 0;
}

void RemoveTemporary()
{
    unlink(gTempPath);
    gTempPath[0] = '\0';
}

}  // namespace dravon::conv
