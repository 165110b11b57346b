// What dravon-conv says about the findings of its default mode: a line
// per finding for --report and --strict, a summary per input, the figures
// of --report.
#ifndef DRAVON_CONV_FINDINGS_H
#define DRAVON_CONV_FINDINGS_H

#include <cstdint>
#include <string>

#include "Encoding.h"
#include "dravon_converter.h"

namespace dravon::conv {

// The encodings of the run, for the words of the messages.
struct Sides {
    Encoding from;
    Encoding to;
};

// Whether a finding of kind fails a --strict run.
bool IsFault(int32_t kind);

// "FILE:LINE:COLUMN: what", as editors read it; file "-" is standard input.
void PrintFinding(const char *file, Sides sides, const dravon_finding &finding);
// The same line, to print.
std::string FindingLine(const char *file, Sides sides, const dravon_finding &finding);

// The same as the error that ends a --strict run, a line to print.
std::string FaultMessage(const char *file, Sides sides, const dravon_finding &finding);

// One line on standard error when the input held what its label does not
// cover: sequences that are no character (the first at line, column),
// GBK in a file labelled GB2312, GBK characters kept in GB2312 output.
// Nothing otherwise.
void PrintSummary(const char *file, Sides sides, const dravon_counts &counts,
                  uint64_t firstLine, uint64_t firstColumn);

// One line on standard error for an input that was Traditional Chinese
// already, and where the converter found it so.
void PrintTraditional(const char *file, uint64_t line, uint64_t column);

// Figures over all inputs.
struct Totals {
    uint64_t bytes;
    uint64_t chars;
    uint64_t squares;
    uint64_t notChars;
    uint64_t doubts;
};
void AddTotals(Totals &totals, const dravon_counts &counts);
void PrintTotals(const Totals &totals, Sides sides);

}  // namespace dravon::conv

#endif
