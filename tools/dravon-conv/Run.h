// One run of dravon-conv: a converter of the library opened for the
// options, each input through it in turn, and what is said about them.
#ifndef DRAVON_CONV_RUN_H
#define DRAVON_CONV_RUN_H

#include "Options.h"
#include "Output.h"

namespace dravon::conv {

// Finds the data and opens the converter.  False after a message.
bool PrepareRun(const Options &options);

// Converts one input, already open as fd, to output.  False after a
// message, also when --strict found a fault.
bool ConvertInput(int fd, const char *file, Output &output);

// After a successful run: the figures of --report.
void FinishRun();

}  // namespace dravon::conv

#endif
