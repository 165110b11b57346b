#include "Output.h"

#include <cerrno>

#include "Diagnostics.h"
#include "System.h"

namespace dravon::conv {

void ComplainTemporary(const Output &output, const std::string &dir, int error)
{
    std::string why;
    if (error == EACCES || error == EPERM || error == EROFS)
        why = "directory '" + dir + "' is not writable for the temporary file: ";
    else if (error != ENOENT && error != ENOTDIR)
        why = "cannot create the temporary file in '" + dir + "': ";
    Complain(output.name, why + Reason(error));
}

bool OpenOutput(Output &output, const char *path)
{
    if (path == nullptr) {
        output.fd = kStdout;
        output.name = "standard output";
        return true;
    }
    output.name = path;
    FileStatus status;
    const int error = StatusOfPath(path, status);
    if (error != 0 && error != ENOENT) {
        Complain(path, Reason(error));
        return false;
    }
    if (error == 0 && status.kind == FileStatus::Directory) {
        Complain(path, Reason(EISDIR));
        return false;
    }
    if (error == ENOENT || status.kind == FileStatus::Regular)
        return OpenReplacement(output, error == 0);
    // A device, a pipe or a socket: it cannot be replaced, only written.
    output.fd = OpenForWriting(path);
    if (output.fd < 0) {
        Complain(path, Reason(errno));
        return false;
    }
    return true;
}

bool WriteOutput(Output &output, const unsigned char *data, size_t n)
{
    if (output.memory != nullptr) {
        output.memory->insert(output.memory->end(), data, data + n);
        return true;
    }
    while (n > 0) {
        const ptrdiff_t done = WriteSome(output.fd, data, n);
        if (done < 0) {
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
    int error = CloseOutputFile(fd, output.temporary);
    if (error == 0 && output.temporary)
        error = PutInPlace(output.target);
    if (error != 0) {
        AbandonOutput(output);
        Complain(output.name, Reason(error));
        return false;
    }
    output.temporary = false;
    return true;
}

void AbandonOutput(Output &output)
{
    if (output.fd >= 0 && output.fd != kStdout)
        CloseOutputFile(output.fd, false);
    output.fd = -1;
    if (output.temporary) {
        RemoveTemporary();
        output.temporary = false;
    }
}

}  // namespace dravon::conv
