// A line on standard error that tells how far a long conversion has come:
// the bytes read, the rate and, when the inputs' size is known, the share
// done and the time left.  Drawn over itself with a carriage return.
#ifndef DRAVON_CONV_PROGRESS_H
#define DRAVON_CONV_PROGRESS_H

#include <cstddef>
#include <cstdint>
#include <string>

#include "Options.h"

namespace dravon::conv {

// Inputs smaller than this, or runs shorter than kProgressDelay seconds,
// show nothing unless asked to.
constexpr uint64_t kLargeInput = uint64_t{32} << 20;
constexpr double kProgressDelay = 0.5;

// A run over total bytes (0 when some input has no size, as a pipe).
// Auto shows the line on a terminal once the input is large and the run
// has lasted kProgressDelay; On shows it wherever standard error goes.
void StartProgress(Progress mode, uint64_t total);

// n more bytes were read.
void AdvanceProgress(size_t n);

// Takes the line away; the next update draws it again.
void HideProgress();

// Writes text to standard error with the line taken away, as one with
// respect to the other threads' messages and the line's drawing.
void WriteBelowProgress(const std::string &text);

}  // namespace dravon::conv

#endif
