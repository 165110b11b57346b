// dravon-conv: converts files between GB2312 or GBK and Big5 with the
// dravon tables, whatever the code page of the machine.  The entry point
// of each platform (Entry_*) hands its command line here in UTF-8.
#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Batch.h"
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

// The inputs that go ahead on threads of their own: with several inputs
// and threads, the regular files small enough, not converted in place.
std::vector<size_t> Ahead(const Options &options, const Output &output, unsigned threads)
{
    std::vector<size_t> ahead;
    if (options.files.size() < 2 || threads < 2 || options.byChar)
        return ahead;
    for (size_t i = 0; i < options.files.size(); ++i) {
        const char *file = options.files[i];
        FileStatus status;
        if (!IsStdin(file) && StatusOfPath(file, status) == 0 &&
            status.kind == FileStatus::Regular && status.size <= kBatchBytes &&
            !(output.temporary && IsFile(file, options.output)))
            ahead.push_back(i);
    }
    return ahead.size() >= 2 ? ahead : std::vector<size_t>{};
}

uint64_t SizeOf(const char *file)
{
    FileStatus status;
    return StatusOfPath(file, status) == 0 ? status.size : 0;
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
    const unsigned threads = ThreadsOf(options);
    const std::vector<size_t> ahead = Ahead(options, output, threads);
    std::unique_ptr<Batch> batch;
    if (!ahead.empty()) {
        std::vector<const char *> files;
        for (size_t i : ahead)
            files.push_back(options.files[i]);
        batch = std::make_unique<Batch>(options, files, threads);
    }
    size_t next = 0;  // of ahead
    for (size_t i = 0; i < options.files.size(); ++i) {
        const char *file = options.files[i];
        if (next < ahead.size() && ahead[next] == i) {
            const bool ok = DeliverKept(batch->Wait(next), SizeOf(file), output);
            batch->Release(next++);
            if (!ok) {
                batch.reset();
                AbandonOutput(output);
                return kFailed;
            }
            continue;
        }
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
    batch.reset();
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
    EndRun();
    HideProgress();
    return status;
}

}  // namespace dravon::conv
