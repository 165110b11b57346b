// What the default mode says about its input: a line per finding for
// --report and --strict, a summary per file, the figures of --report.
#ifndef DRAVON_CONV_FINDINGS_H
#define DRAVON_CONV_FINDINGS_H

#include "CharStream.h"

namespace dravon::conv {

// "FILE:LINE:COLUMN: what", as editors read it; file "-" is standard input.
void PrintFinding(const char *file, const CodeMap &map, const Finding &finding);

// The same as the error that ends a --strict run.
void PrintFault(const char *file, const CodeMap &map, const Finding &finding);

// Whether --strict fails the stream, and on which finding first.
bool StrictFault(const CharStream &stream, Finding &first);

// One line on standard error when the input held what its label does not
// cover: sequences that are no character, GBK in a file labelled GB2312,
// GBK characters kept in GB2312 output.  Nothing otherwise.
void PrintSummary(const char *file, const CharStream &stream);

// Figures over all inputs.
struct Totals {
    uint64_t bytes;
    uint64_t chars;
    uint64_t squares;
    uint64_t notChars;
};
void AddTotals(Totals &totals, const CharStream &stream);
void PrintTotals(const Totals &totals, const CodeMap &map);

}  // namespace dravon::conv

#endif
