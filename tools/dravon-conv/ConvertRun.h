// The conversion of a run of characters: the one place that decides what
// each character of the default mode becomes.
#ifndef DRAVON_CONV_CONVERTRUN_H
#define DRAVON_CONV_CONVERTRUN_H

#include <cstddef>
#include <cstdint>

#include "CodeMap.h"
#include "Phrases.h"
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
    uint8_t kinds;  // the union of the characters' kinds in the map
};

// Writes the conversion of the run's first bytes to out and returns how
// many it converted, a whole number of characters: all n when the run is
// closed; when it is open, at least n - holdBack, the rest to be given
// again at the start of a longer run once more has been read.  Converting
// a run in any such steps gives the same bytes as converting it whole.
// With phrases, where a known phrase covers a character the phrase
// decides its counterpart, and alone is told of each character with
// several counterparts that the character decided by itself (its offset
// in the run); holdBack must then be at least HoldBackFor(phrases).
size_t ConvertRun(const CodeMap &map, const Run &run, size_t holdBack, unsigned char *out,
                  const Phrases *phrases = nullptr, Phrases::Alone alone = nullptr,
                  void *context = nullptr);

// Marks in map the characters with several counterparts, so that a run
// without one skips the phrases.
void MarkDoubtful(CodeMap &map, const Phrases &phrases);

// What an open run may have to leave for the next read: all but the first
// character of the longest phrase, and at least one character.
size_t HoldBackFor(const Phrases *phrases);

}  // namespace dravon::conv

#endif
