// The conversion of a run of characters: the one place that decides what
// each character of the default mode becomes.
#ifndef DRAVON_CONV_CONVERTRUN_H
#define DRAVON_CONV_CONVERTRUN_H

#include <cstddef>

#include "CodeMap.h"
#include "Position.h"

namespace dravon::conv {

// n bytes of whole two-byte characters, every one a character of the input
// encoding, on one line from at (the character at byte i is in column
// at.column + i / 2).  open: the run reaches the end of what has been
// read, so the next read may continue it.
struct Run {
    const unsigned char *in;
    size_t n;
    bool open;
    Position at;
};

// Writes the conversion of the run's first bytes to out and returns how
// many it converted, a whole number of characters: all n when the run is
// closed; when it is open, at least n - holdBack, the rest to be given
// again at the start of a longer run once more has been read.  Converting
// a run in any such steps gives the same bytes as converting it whole.
size_t ConvertRun(const CodeMap &map, const Run &run, size_t holdBack,
                  unsigned char *out);

}  // namespace dravon::conv

#endif
