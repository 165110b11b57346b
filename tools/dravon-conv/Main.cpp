// dravon-conv: converts files between GB2312 or GBK and Big5 with the
// dravon tables, whatever the code page of the machine.  The entry point
// of each platform (Entry_*) hands its command line here in UTF-8.
#include <cerrno>
#include <cstdio>
#include <string>

#include "Diagnostics.h"
#include "Inputs.h"
#include "Main.h"
#include "Options.h"
#include "Output.h"
#include "Progress.h"
#include "Run.h"
#include "System.h"

namespace dravon::conv {

namespace {

// What --help, --version and -l printed reached standard output, or the
// write failed like any other.
int Flushed()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return 0;
    Complain("standard output", Reason(errno));
    return kFailed;
}

// Whether file is the file at path, which may not exist.
bool IsFile(const char *file, const char *path)
{
    FileStatus a, b;
    return !IsStdin(file) && StatusOfPath(file, a) == 0 && StatusOfPath(path, b) == 0 &&
           a.identified && b.identified && a.device == b.device && a.node == b.node;
}

int Convert(const Options &options)
{
    uint64_t total;
    if (!CheckInputs(options.files, total))
        return kFailed;
    if (!PrepareRun(options, total))
        return kFailed;
    Output output;
    if (!OpenOutput(output, options.output))
        return kFailed;
    if (!CheckNotOutput(options.files, output)) {
        AbandonOutput(output);
        return kFailed;
    }
    for (const char *file : options.files) {
        const bool inPlace = output.temporary && IsFile(file, options.output);
        const int fd = OpenInput(file);
        bool ok = fd >= 0;
        if (ok) {
            ok = ConvertInput(fd, file, inPlace, output);
            CloseInput(fd);
        }
        if (!ok) {
            AbandonOutput(output);
            return kFailed;
        }
    }
    if (!CommitOutput(output))
        return kFailed;
    FinishRun();
    return 0;
}

}  // namespace

int Main(int argc, char **argv)
{
    Options options;
    std::string message;
    switch (ParseOptions(argc, argv, options, message)) {
    case Action::Help: PrintHelp(); return Flushed();
    case Action::Version: PrintVersion(); return Flushed();
    case Action::List: PrintEncodings(); return Flushed();
    case Action::UsageError: ComplainUsage(message); return kUsage;
    case Action::Convert: break;
    }
    const int status = Convert(options);
    HideProgress();
    return status;
}

}  // namespace dravon::conv
