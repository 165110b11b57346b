// One run of dravon-conv: a converter of the library opened for the
// options, each input through it in turn, and what is said about them.
#ifndef DRAVON_CONV_RUN_H
#define DRAVON_CONV_RUN_H

#include <cstdint>
#include <vector>

#include "Diagnostics.h"
#include "dravon_converter.h"

#include "Options.h"
#include "Output.h"

namespace dravon::conv {

// The threads -j asks for, or the processors.
unsigned ThreadsOf(const Options &options);

// Finds the data and opens the converter, for inputs of total bytes (0
// when unknown).  False after a message.
bool PrepareRun(const Options &options, uint64_t total);

// Converts one input, already open as fd, to output; inPlace when the
// input is the file output replaces.  False after a message, also when
// the input does not look like its label or --strict found a fault.
bool ConvertInput(int fd, const char *file, bool inPlace, Output &output);

// After a successful run: the figures of --report.
void FinishRun();
// After any run: the converter closed and its threads ended, so that
// none is left running as the process exits.
void EndRun();

// An input converted on a batch thread, kept until the main thread
// delivers it in its turn: its output, its lines on standard error in
// order (the --report lines marked: those before it decide which are
// listed), its counts, and whether it succeeded.
struct Kept {
    std::vector<unsigned char> output;
    std::vector<Message> messages;
    uint64_t findingLines = 0;  // the --report lines among messages
    uint64_t moreLines = 0;     // past --report-lines, never listed
    dravon_counts counts{};
    bool counted = false;
    bool ok = false;
};

// A batch thread's converter, opened after PrepareRun as the run's; false
// when it cannot be (ConvertKept then fails each input).
bool StartBatchThread(const Options &options);
void EndBatchThread();
// Converts file on a batch thread into kept.
void ConvertKept(const char *file, Kept &kept);
// On the main thread, in the inputs' order: says and writes what kept
// holds of an input of size bytes, as ConvertInput would have.  False
// when the input failed or the output cannot be written.
bool DeliverKept(const Kept &kept, uint64_t size, Output &output);

}  // namespace dravon::conv

#endif
