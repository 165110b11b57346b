// The figures of --report, counted in a pass of their own so that a run
// without --report pays nothing for them.
#ifndef DRAVON_CONV_REPORT_H
#define DRAVON_CONV_REPORT_H

#include <cstddef>
#include <cstdint>

#include "tables/CharTbl.h"

namespace dravon::conv {

struct Tally {
    const CharTbl *table;  // null when the run copies
    KeyLayout keyLayout;
    bool held;  // a lead byte at the end of the last piece
    unsigned char heldByte;
    uint64_t bytes;
    uint64_t chars;  // two-byte characters
    uint64_t converted;
    uint64_t kept;       // characters the table has no counterpart for
    uint64_t loneLeads;  // lead bytes with no trail byte, copied
    uint64_t keptByCode[0x10000];
};

// Starts counting; table is null for a copy.
void StartTally(Tally &tally, const CharTbl *table, KeyLayout keyLayout);

// Counts the next n bytes of the current input, pairing bytes as the scan
// does, across pieces.
void CountChunk(Tally &tally, const unsigned char *in, size_t n);

// Ends the current input: a lead byte still held had no trail byte.
void FinishInput(Tally &tally);

// Writes the figures to standard error.
void PrintReport(const Tally &tally);

}  // namespace dravon::conv

#endif
