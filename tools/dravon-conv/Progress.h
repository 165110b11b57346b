// A line on standard error that tells how far a long conversion has come:
// the bytes read, the rate and, when the inputs' size is known, the share
// done and the time left.  Drawn over itself with a carriage return.
#ifndef DRAVON_CONV_PROGRESS_H
#define DRAVON_CONV_PROGRESS_H

#include <cstddef>
#include <cstdint>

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

// Takes the line away, so that a message can be written; the next
// update draws it again.
void HideProgress();

}  // namespace dravon::conv

#endif
