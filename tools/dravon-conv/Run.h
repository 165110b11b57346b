// One run of dravon-conv: a converter of the library opened for the
// options, each input through it in turn, and what is said about them.
#ifndef DRAVON_CONV_RUN_H
#define DRAVON_CONV_RUN_H

#include <cstdint>

#include "Options.h"
#include "Output.h"

namespace dravon::conv {

// Finds the data and opens the converter, for inputs of total bytes (0
// when unknown).  False after a message.
bool PrepareRun(const Options &options, uint64_t total);

// Converts one input, already open as fd, to output; inPlace when the
// input is the file output replaces.  False after a message, also when
// the input does not look like its label or --strict found a fault.
bool ConvertInput(int fd, const char *file, bool inPlace, Output &output);

// After a successful run: the figures of --report.
void FinishRun();

}  // namespace dravon::conv

#endif
