// dravon-conv: converts files between GB2312 or GBK and Big5 with the
// dravon tables, whatever the code page of the machine.
#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "Diagnostics.h"
#include "Inputs.h"
#include "Options.h"
#include "Output.h"
#include "Run.h"

using namespace dravon::conv;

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

int Convert(const Options &options)
{
    if (!CheckInputs(options.files))
        return kFailed;
    if (!PrepareRun(options))
        return kFailed;
    Output output;
    if (!OpenOutput(output, options.output))
        return kFailed;
    static const char *const kStdinOnly[] = {"-"};
    const char *const *files = options.files.empty() ? kStdinOnly : options.files.data();
    const size_t count = options.files.empty() ? 1 : options.files.size();
    for (size_t k = 0; k < count; ++k) {
        const int fd = OpenInput(files[k]);
        bool ok = fd >= 0;
        if (ok) {
            ok = ConvertInput(fd, files[k], output);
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

int main(int argc, char **argv)
{
    // A closed pipe and a file size limit (ulimit -f) are write errors to
    // report, after which a temporary file is removed, not silent deaths.
    signal(SIGPIPE, SIG_IGN);
    signal(SIGXFSZ, SIG_IGN);
    Options options;
    std::string message;
    switch (ParseOptions(argc, argv, options, message)) {
    case Action::Help: PrintHelp(); return Flushed();
    case Action::Version: PrintVersion(); return Flushed();
    case Action::List: PrintEncodings(); return Flushed();
    case Action::UsageError: ComplainUsage(message); return kUsage;
    case Action::Convert: break;
    }
    return Convert(options);
}
