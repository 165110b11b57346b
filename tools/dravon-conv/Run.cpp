#include "Run.h"

#include <cerrno>
#include <cstdio>
#include <string>

#include "Diagnostics.h"
#include "Findings.h"
#include "Inputs.h"
#include "Report.h"
#include "TableSearch.h"
#include "dravon_converter.h"

namespace dravon::conv {

namespace {

// Room for a piece and for what the converter holds from the one before.
constexpr size_t kHeldRoom = 256;
unsigned char gIn[kChunk];
unsigned char gOut[kChunk + kHeldRoom];

dravon_converter *gConverter;
Tally gTally;
Totals gTotals;

struct {
    const Options *options;
    Sides sides;
    const char *file;  // as findings name it
    // The input's first sequence that is no character, for its summary.
    bool notCharSeen;
    uint64_t notCharLine, notCharColumn;
    // The first fault of a --strict run.
    bool faulted;
    std::string fault;
} gRun;

constexpr uint32_t Bit(int32_t kind)
{
    return uint32_t{1} << kind;
}

void DRAVON_CALL OnFinding(void *, const dravon_finding *finding)
{
    const dravon_finding &f = *finding;
    if (f.kind == DRAVON_FINDING_KEPT_PAIR) {
        CountKept(gTally, f);
        return;
    }
    if ((f.kind == DRAVON_FINDING_NOT_CHAR || f.kind == DRAVON_FINDING_FOUR_BYTE) &&
        !gRun.notCharSeen) {
        gRun.notCharSeen = true;
        gRun.notCharLine = f.line;
        gRun.notCharColumn = f.column;
    }
    if (gRun.options->strict && IsFault(f.kind) && !gRun.faulted) {
        gRun.faulted = true;
        gRun.fault = FaultMessage(gRun.file, gRun.sides, f);
    }
    if (gRun.options->report && f.kind != DRAVON_FINDING_KEPT_GBK &&
        f.kind != DRAVON_FINDING_LONE_LEAD)
        PrintFinding(gRun.file, gRun.sides, f);
}

// The findings the run needs: --by-char's for its figures; the default
// mode's sequences that are no character for each input's summary, and
// what --report names and --strict fails on.
uint32_t FindingsAsked(const Options &options)
{
    if (options.byChar)
        return options.report
                   ? Bit(DRAVON_FINDING_KEPT_PAIR) | Bit(DRAVON_FINDING_LONE_LEAD)
                   : 0;
    uint32_t mask = Bit(DRAVON_FINDING_NOT_CHAR) | Bit(DRAVON_FINDING_FOUR_BYTE);
    if (options.report)
        mask |= Bit(DRAVON_FINDING_SQUARE) | Bit(DRAVON_FINDING_DOUBT);
    if (options.strict)
        mask |= Bit(DRAVON_FINDING_SQUARE) | Bit(DRAVON_FINDING_KEPT_GBK);
    return mask;
}

// Writes what the converter wrote into gOut up to out; false after a
// message, also when --strict found a fault.
bool Deliver(Output &output, const unsigned char *out)
{
    if (gRun.faulted) {
        std::fputs(gRun.fault.c_str(), stderr);
        return false;
    }
    return WriteOutput(output, gOut, static_cast<size_t>(out - gOut));
}

bool Failed(int32_t code)
{
    Complain(InputName(gRun.file), dravon_strerror(code));
    return false;
}

}  // namespace

bool PrepareRun(const Options &options)
{
    gRun.options = &options;
    gRun.sides = Sides{options.from, options.to};
    const char *from = CanonicalName(options.from);
    const char *to = CanonicalName(options.to);
    const uint32_t flags = options.byChar ? DRAVON_BY_CHAR : 0;
    // A copy by character reads no table, and looks for none.
    std::string dir = options.tablesDir != nullptr ? options.tablesDir : "";
    const char *table = dravon_table_file(from, to, flags);
    if (table != nullptr && !FindDataDir(table, options.tablesDir, dir))
        return false;
    const int32_t code = dravon_open(&gConverter, from, to, dir.c_str(), flags);
    if (code != DRAVON_OK) {
        const std::string path = dravon_error_path(gConverter);
        const std::string reason = dravon_error_reason(gConverter);
        Complain(path.empty() ? kProgram : path,
                 reason.empty() ? dravon_strerror(code) : reason);
        dravon_close(&gConverter);
        return false;
    }
    dravon_set_findings(gConverter, FindingsAsked(options), OnFinding, nullptr);
    gTally.copy = options.from == options.to;
    return true;
}

bool ConvertInput(int fd, const char *file, Output &output)
{
    gRun.file = file;
    gRun.notCharSeen = false;
    for (;;) {
        const ssize_t got = ReadSome(fd, gIn, kChunk);
        if (got < 0) {
            Complain(InputName(file), Reason(errno));
            return false;
        }
        if (got == 0)
            break;
        const unsigned char *in = gIn;
        size_t left = static_cast<size_t>(got);
        while (left > 0) {
            unsigned char *out = gOut;
            size_t room = sizeof gOut;
            const int32_t code = dravon_convert(gConverter, &in, &left, &out, &room);
            if (code != DRAVON_OK && code != DRAVON_ERROR_OUTPUT_ROOM)
                return Failed(code);
            if (!Deliver(output, out))
                return false;
        }
    }
    unsigned char *out = gOut;
    size_t room = sizeof gOut;
    const int32_t code = dravon_finish(gConverter, &out, &room);
    if (code != DRAVON_OK)
        return Failed(code);
    if (!Deliver(output, out))
        return false;
    dravon_counts counts;
    dravon_get_counts(gConverter, &counts);
    if (gRun.options->byChar) {
        AddCounts(gTally, counts);
    } else {
        PrintSummary(file, gRun.sides, counts, gRun.notCharLine, gRun.notCharColumn);
        AddTotals(gTotals, counts);
    }
    return true;
}

// Whether phrases decided the characters with several counterparts, or
// the data directory held no phrase index; nothing where none is read.
void PrintPhrases()
{
    const char *index = "";
    const int32_t read = dravon_phrase_index(gConverter, &index);
    if (read == 1)
        std::fprintf(stderr, "%s: phrases from %s\n", kProgram, index);
    else if (read == 0 && *index != '\0')
        std::fprintf(stderr, "%s: no phrase index %s: converted character by character\n",
                     kProgram, index);
}

void FinishRun()
{
    if (gRun.options->report) {
        if (gRun.options->byChar) {
            PrintReport(gTally);
        } else {
            PrintTotals(gTotals, gRun.sides);
            PrintPhrases();
        }
    }
    dravon_close(&gConverter);
}

}  // namespace dravon::conv
