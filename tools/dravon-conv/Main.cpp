// dravon-conv: converts files between GB2312 and Big5 with the library's
// tables and scan, whatever the code page of the machine.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "Diagnostics.h"
#include "Options.h"
#include "Output.h"
#include "Report.h"
#include "TableSearch.h"
#include "convert/StreamConvert.h"

using namespace dravon;
using namespace dravon::conv;

namespace {

// Large pieces keep the system calls few; the output of a piece is at most
// one byte longer than the piece (a held lead byte and its trail byte).
constexpr size_t kChunk = size_t{1} << 20;
unsigned char gIn[kChunk];
unsigned char gOut[kChunk + 1];

Tally gTally;

struct Run {
    bool convert;  // false: FROM equals TO, the bytes are copied
    Direction direction;
    bool report;
    Output output;
};

bool IsStdin(const char *file)
{
    return std::strcmp(file, "-") == 0;
}

std::string InputName(const char *file)
{
    return IsStdin(file) ? "standard input" : file;
}

// Every named input exists and is not a directory, before anything is
// written, so that a typo costs no output.
bool CheckInputs(const Options &options)
{
    for (const char *file : options.files) {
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

ssize_t ReadSome(int fd, unsigned char *buffer, size_t n)
{
    ssize_t got;
    do
        got = read(fd, buffer, n);
    while (got < 0 && errno == EINTR);
    return got;
}

bool ConvertFd(Run &run, int fd, const std::string &name)
{
    StreamConvert stream = StartStream(run.direction);
    for (;;) {
        const ssize_t got = ReadSome(fd, gIn, kChunk);
        if (got < 0) {
            Complain(name, Reason(errno));
            return false;
        }
        if (got == 0)
            break;
        const size_t n = static_cast<size_t>(got);
        if (run.report)
            CountChunk(gTally, gIn, n);
        if (!run.convert) {
            if (!WriteOutput(run.output, gIn, n))
                return false;
            continue;
        }
        const size_t made = ConvertChunk(stream, gIn, n, gOut);
        if (!WriteOutput(run.output, gOut, made))
            return false;
    }
    if (run.report)
        FinishInput(gTally);
    if (run.convert) {
        const size_t made = FinishStream(stream, gOut);
        return WriteOutput(run.output, gOut, made);
    }
    return true;
}

bool ConvertInput(Run &run, const char *file)
{
    if (IsStdin(file))
        return ConvertFd(run, STDIN_FILENO, InputName(file));
    const int fd = open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Complain(file, Reason(errno));
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        close(fd);
        Complain(file, Reason(EISDIR));
        return false;
    }
    posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    const bool ok = ConvertFd(run, fd, file);
    close(fd);
    return ok;
}

int Convert(const Options &options)
{
    if (!CheckInputs(options))
        return kFailed;
    const Direction direction =
        options.from == Encoding::Gb2312 ? Direction::GbToBig5 : Direction::Big5ToGb;
    Run run{options.from != options.to, direction, options.report, {}};
    // The library's own table of the direction, so that the conversion is
    // the library's scan through the pair map derived from it.
    if (run.convert &&
        !LoadTable(TableFileOf(direction), options.tablesDir, TableOf(direction)))
        return kFailed;
    if (options.report)
        StartTally(gTally, run.convert ? &TableOf(direction) : nullptr, KeyLayoutOf(direction));
    if (!OpenOutput(run.output, options.output))
        return kFailed;
    static const char *const kStdinOnly[] = {"-"};
    const char *const *files = options.files.empty() ? kStdinOnly : options.files.data();
    const size_t count = options.files.empty() ? 1 : options.files.size();
    for (size_t k = 0; k < count; ++k) {
        if (!ConvertInput(run, files[k])) {
            AbandonOutput(run.output);
            return kFailed;
        }
    }
    if (!CommitOutput(run.output))
        return kFailed;
    if (options.report)
        PrintReport(gTally);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    // A closed pipe is a write error to report, not a silent death.
    signal(SIGPIPE, SIG_IGN);
    Options options;
    std::string message;
    switch (ParseOptions(argc, argv, options, message)) {
    case Action::Help:
        PrintHelp();
        return 0;
    case Action::Version:
        PrintVersion();
        return 0;
    case Action::List:
        PrintEncodings();
        return 0;
    case Action::UsageError:
        ComplainUsage(message);
        return kUsage;
    case Action::Convert:
        break;
    }
    return Convert(options);
}
