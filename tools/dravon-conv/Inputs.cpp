/*
 * Checks the inputs by file status before anything is read, then hands out a descriptor for each
 * one to be converted. Convert calls CheckInputs before it opens the output and CheckNotOutput
 * after, since the second compares the inputs with the output's descriptor. Standard input is
 * borrowed: it is neither opened nor closed here.
 */
#include "Inputs.h"

#include <cerrno>
#include <cstring>

#include "Diagnostics.h"
#include "Output.h"
#include "System.h"

namespace dravon::conv {

bool IsStdin(const char *file)
{
    return std::strcmp(file, "-") == 0;
}

std::string InputName(const char *file)
{
    return IsStdin(file) ? "standard input" : file;
}

namespace {

int StatusOf(const char *file, FileStatus &status)
{
    return IsStdin(file) ? StatusOfFile(kStdin, status) : StatusOfPath(file, status);
}

}  // namespace

bool CheckInputs(const std::vector<const char *> &files, uint64_t &total)
{
    total = 0;
    bool sized = true;
    for (const char *file : files) {
        FileStatus status;
        const int error = StatusOf(file, status);
        if (error != 0 && !IsStdin(file)) {
            Complain(file, Reason(error));
            return false;
        }
        if (error == 0 && status.kind == FileStatus::Directory && !IsStdin(file)) {
            Complain(file, Reason(EISDIR));
            return false;
        }
        if (error == 0 && status.kind == FileStatus::Regular)
            total += status.size;
        else
            sized = false;
    }
    // A pipe beside a file of 5000 bytes gives 0, not 5000: a partial sum would pass for the
    // whole.
    if (!sized)
        total = 0;
    return true;
}

bool CheckNotOutput(const std::vector<const char *> &files, const Output &output)
{
    FileStatus out;
    // A temporary output is a separate file, so its target may be an input; a terminal may be both
    // input and output.
    if (output.temporary || StatusOfFile(output.fd, out) != 0 || !out.identified ||
        (out.kind != FileStatus::Regular && out.kind != FileStatus::Fifo))
        return true;
    for (const char *file : files) {
        FileStatus in;
        if (StatusOf(file, in) == 0 && in.identified && in.device == out.device &&
            in.node == out.node) {
            Complain(InputName(file), "input file is output file");
            return false;
        }
    }
    return true;
}

int OpenInput(const char *file)
{
    if (IsStdin(file))
        return kStdin;
    const int fd = OpenForReading(file);
    if (fd < 0) {
        Complain(file, Reason(errno));
        return -1;
    }
    FileStatus status;
    // The path may name something else by now than when CheckInputs looked, so the open descriptor
    // is asked.
    if (StatusOfFile(fd, status) == 0 && status.kind == FileStatus::Directory) {
        CloseFile(fd);
        Complain(file, Reason(EISDIR));
        return -1;
    }
    return fd;
}

void CloseInput(int fd)
{
    if (fd != kStdin)
        CloseFile(fd);
}

}  // namespace dravon::conv
