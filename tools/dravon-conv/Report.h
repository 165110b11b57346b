// The figures of --report for --by-char, from the converter's counts and
// the characters it kept.
#ifndef DRAVON_CONV_REPORT_H
#define DRAVON_CONV_REPORT_H

#include <cstdint>

#include "dravon_converter.h"

namespace dravon::conv {

struct Tally {
    bool copy;  // FROM equals TO: nothing is converted
    uint64_t bytes;
    uint64_t chars;      // two-byte characters
    uint64_t kept;       // characters the table has no counterpart for
    uint64_t loneLeads;  // lead bytes with no trail byte, copied
    uint64_t keptByCode[0x10000];
};

// A character kept for want of a counterpart (DRAVON_FINDING_KEPT_PAIR).
void CountKept(Tally &tally, const dravon_finding &finding);

// The counts of one input.
void AddCounts(Tally &tally, const dravon_counts &counts);

// Writes the figures to standard error.
void PrintReport(const Tally &tally);

}  // namespace dravon::conv

#endif
