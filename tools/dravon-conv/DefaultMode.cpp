// The default mode: each input read by its encoding's structure, through
// the tool's own tables.
#include <cerrno>

#include "CharStream.h"
#include "Diagnostics.h"
#include "Findings.h"
#include "Inputs.h"
#include "Modes.h"
#include "TableSearch.h"

namespace dravon::conv {

namespace {

// Room before the piece for what the stream carries over, and after it in
// the output for that carry's conversion.
unsigned char gIn[kCarryRoom + kChunk];
unsigned char gOut[kChunk + kCarryRoom];

CharTbl gTable;
CodeMap gMap;
CharStream gStream;
Totals gTotals;

// A character decides alone: one character may wait for the next read.
constexpr size_t kHoldBack = 2;

struct {
    bool report;
    bool strict;
    const char *file;  // as findings name it
} gRun;

void ReportFinding(void *, const Finding &finding)
{
    if (finding.kind != FindingKind::OutsideGb2312)
        PrintFinding(gRun.file, gMap, finding);
}

// With --strict, the first fault ends the run.
bool Acceptable()
{
    Finding first;
    if (!gRun.strict || !StrictFault(gStream, first))
        return true;
    PrintFault(gRun.file, gMap, first);
    return false;
}

}  // namespace

bool PrepareDefault(const Options &options)
{
    gRun.report = options.report;
    gRun.strict = options.strict;
    const TablePlan plan = PlanFor(options.from, options.to);
    if (!LoadTable(plan.fileName, options.tablesDir, gTable))
        return false;
    BuildCodeMap(gMap, options.from, options.to, gTable);
    gTotals = {};
    return true;
}

bool ConvertDefault(int fd, const char *file, Output &output)
{
    gRun.file = file;
    StartCharStream(gStream, gMap, kHoldBack, gRun.report ? ReportFinding : nullptr);
    for (;;) {
        const ssize_t got = ReadSome(fd, gIn + kCarryRoom, kChunk);
        if (got < 0) {
            Complain(InputName(file), Reason(errno));
            return false;
        }
        if (got == 0)
            break;
        const size_t made =
            FeedCharStream(gStream, gIn + kCarryRoom, static_cast<size_t>(got), gOut);
        if (!Acceptable() || !WriteOutput(output, gOut, made))
            return false;
    }
    const size_t made = FinishCharStream(gStream, gOut);
    if (!Acceptable() || !WriteOutput(output, gOut, made))
        return false;
    PrintSummary(file, gStream);
    AddTotals(gTotals, gStream);
    return true;
}

void FinishDefault()
{
    if (gRun.report)
        PrintTotals(gTotals, gMap);
}

}  // namespace dravon::conv
