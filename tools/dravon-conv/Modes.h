// The two ways dravon-conv converts: the default mode, which reads each
// input by its encoding's structure, and --by-char, the library's own scan.
#ifndef DRAVON_CONV_MODES_H
#define DRAVON_CONV_MODES_H

#include "Options.h"
#include "Output.h"

namespace dravon::conv {

// Loads what the conversion needs.  False after a message.
bool PrepareByChar(const Options &options);
bool PrepareDefault(const Options &options);

// Converts one input, already open as fd, to output.  False after a
// message; for the default mode also when --strict found a fault.
bool ConvertByChar(int fd, const char *file, Output &output);
bool ConvertDefault(int fd, const char *file, Output &output);

// After a successful run: the figures of --report.
void FinishByChar();
void FinishDefault();

}  // namespace dravon::conv

#endif
