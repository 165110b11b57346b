#include "Run.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstring>
#include <string>

#include "Diagnostics.h"
#include "Findings.h"
#include "Inputs.h"
#include "Progress.h"
#include "Report.h"
#include "System.h"
#include "TableSearch.h"
#include "dravon_converter.h"

namespace dravon::conv {

namespace {

// How much of each input the label check looks at.
constexpr size_t kSample = size_t{1} << 16;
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
    // Where the input was found to be Traditional already.
    uint64_t traditionalLine, traditionalColumn;
    // The first fault of a --strict run.
    bool faulted;
    std::string fault;
    // The finding lines of --report listed and left out.
    uint64_t listed, unlisted;
    // The data directory as the user typed it, and as the library opens it.
    std::string dataDir, libraryDir;
} gRun;

// A path of the library's, which names its files by the directory it was
// given, as the user typed it.
std::string AsTyped(const char *path)
{
    const std::string &library = gRun.libraryDir;
    if (std::strncmp(path, library.c_str(), library.size()) == 0)
        return gRun.dataDir + (path + library.size());
    return path;
}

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
    if (f.kind == DRAVON_FINDING_TRADITIONAL) {
        gRun.traditionalLine = f.line;
        gRun.traditionalColumn = f.column;
    }
    if (gRun.options->strict && IsFault(f.kind) && !gRun.faulted) {
        gRun.faulted = true;
        gRun.fault = FaultMessage(gRun.file, gRun.sides, f);
    }
    if (gRun.options->report && f.kind != DRAVON_FINDING_KEPT_GBK &&
        f.kind != DRAVON_FINDING_LONE_LEAD) {
        if (gRun.listed < gRun.options->reportLines) {
            ++gRun.listed;
            PrintFinding(gRun.file, gRun.sides, f);
        } else {
            ++gRun.unlisted;
        }
    }
}

// The findings the run needs: --by-char's for its figures; the default
// mode's sequences that are no character and its notice of Traditional
// input for each input's summary, and what --report names and --strict
// fails on.
uint32_t FindingsAsked(const Options &options)
{
    if (options.byChar)
        return options.report
                   ? Bit(DRAVON_FINDING_KEPT_PAIR) | Bit(DRAVON_FINDING_LONE_LEAD)
                   : 0;
    uint32_t mask = Bit(DRAVON_FINDING_NOT_CHAR) | Bit(DRAVON_FINDING_FOUR_BYTE) |
                    Bit(DRAVON_FINDING_TRADITIONAL);
    if (options.report)
        mask |= Bit(DRAVON_FINDING_SQUARE) | Bit(DRAVON_FINDING_DOUBT);
    if (options.strict)
        mask |= Bit(DRAVON_FINDING_SQUARE) | Bit(DRAVON_FINDING_KEPT_GBK);
    return mask;
}

bool Failed(int32_t code)
{
    Complain(InputName(gRun.file), dravon_strerror(code));
    return false;
}

// Writes what the converter wrote into gOut up to out; false after a
// message, also when --strict found a fault.
bool Deliver(Output &output, const unsigned char *out)
{
    if (gRun.faulted) {
        Print(gRun.fault);
        return false;
    }
    return WriteOutput(output, gOut, static_cast<size_t>(out - gOut));
}

// Converts n bytes at in and writes what comes of them.
bool ConvertPiece(Output &output, const unsigned char *in, size_t n)
{
    while (n > 0) {
        unsigned char *out = gOut;
        size_t room = sizeof gOut;
        const int32_t code = dravon_convert(gConverter, &in, &n, &out, &room);
        if (code != DRAVON_OK && code != DRAVON_ERROR_OUTPUT_ROOM)
            return Failed(code);
        if (!Deliver(output, out))
            return false;
    }
    return true;
}

bool FinishInput(Output &output)
{
    unsigned char *out = gOut;
    size_t room = sizeof gOut;
    const int32_t code = dravon_finish(gConverter, &out, &room);
    return code == DRAVON_OK ? Deliver(output, out) : Failed(code);
}

// What a label check found, in words: "looks like Big5, not GB2312 (...)".
std::string Verdict(const dravon_label_check &check)
{
    const Encoding label = gRun.sides.from;
    const char *other = check.looks == DRAVON_LOOKS_UTF8   ? "UTF-8"
                        : check.looks == DRAVON_LOOKS_BIG5 ? "Big5"
                                                           : "GBK";
    std::string text = Format("%s %s, not %s", check.strong ? "looks like" : "may be",
                              other, NameOf(label));
    if (check.looks == DRAVON_LOOKS_UTF8)
        return text + Format(" (%" PRIu64
                             " characters of more than one byte, all valid UTF-8)",
                             check.utf8_sequences);
    return text + Format(" (read as %s, %" PRIu64 " of its %" PRIu64
                         " characters are common ones; read as %s, %" PRIu64
                         " of %" PRIu64 ")",
                         other, check.other_common, check.other_characters, NameOf(label),
                         check.common, check.characters);
}

// Whether to convert an input whose first bytes are sample: one that does
// not look like its label is not converted in place, nor elsewhere when
// the evidence is strong; on little evidence it is, with a warning.
bool LooksConvertible(const unsigned char *sample, size_t n, bool inPlace)
{
    dravon_label_check check;
    if (dravon_check_label(CanonicalName(gRun.sides.from), sample, n, &check) !=
            DRAVON_OK ||
        check.looks == DRAVON_LOOKS_AS_LABELLED)
        return true;
    const std::string name = InputName(gRun.file);
    if (inPlace) {
        Complain(name,
                 Verdict(check) +
                     "; not converted in place (into another -o FILE, --trust-label "
                     "converts it)");
        return false;
    }
    if (check.strong) {
        Complain(name, Verdict(check) + "; not converted (--trust-label converts it)");
        return false;
    }
    Complain(name, Verdict(check));
    return true;
}

}  // namespace

bool PrepareRun(const Options &options, uint64_t total)
{
    gRun.options = &options;
    gRun.sides = Sides{options.from, options.to};
    const char *from = CanonicalName(options.from);
    const char *to = CanonicalName(options.to);
    const uint32_t flags = options.byChar ? DRAVON_BY_CHAR : 0;
    // A copy by character reads no table, and looks for none.
    std::string &dir = gRun.dataDir, &libraryDir = gRun.libraryDir;
    dir = options.tablesDir != nullptr ? options.tablesDir : "";
    const char *table = dravon_table_file(from, to, flags);
    if (table != nullptr && !FindDataDir(table, options.tablesDir, dir))
        return false;
    if (!LibraryPath(dir, libraryDir)) {
        Complain(dir, "the library cannot open a directory whose name the system's code "
                      "page cannot write");
        return false;
    }
    const int32_t code = dravon_open(&gConverter, from, to, libraryDir.c_str(), flags);
    if (code != DRAVON_OK) {
        const std::string path = AsTyped(dravon_error_path(gConverter));
        const std::string reason = dravon_error_reason(gConverter);
        Complain(path.empty() ? kProgram : path,
                 reason.empty() ? dravon_strerror(code) : reason);
        dravon_close(&gConverter);
        return false;
    }
    dravon_set_findings(gConverter, FindingsAsked(options), OnFinding, nullptr);
    gTally.copy = options.from == options.to;
    StartProgress(options.progress, total);
    return true;
}

bool ConvertInput(int fd, const char *file, bool inPlace, Output &output)
{
    gRun.file = file;
    gRun.notCharSeen = false;
    // The label is checked on the first kSample bytes, or all of a shorter
    // input; of a terminal, on what its first read gives, so that nobody
    // waits on it.
    bool unchecked = inPlace || !gRun.options->trustLabel;
    const bool terminal = unchecked && IsTerminal(fd);
    size_t have = 0;
    for (bool ended = false; !ended;) {
        const ptrdiff_t got = ReadSome(fd, gIn + have, kChunk - have);
        if (got < 0) {
            Complain(InputName(file), Reason(errno));
            return false;
        }
        ended = got == 0;
        have += static_cast<size_t>(got);
        AdvanceProgress(static_cast<size_t>(got));
        if (unchecked) {
            if (!ended && have < kSample && !terminal)
                continue;
            unchecked = false;
            if (!LooksConvertible(gIn, std::min(have, kSample), inPlace))
                return false;
        }
        if (!ConvertPiece(output, gIn, have))
            return false;
        have = 0;
    }
    if (!FinishInput(output))
        return false;
    dravon_counts counts;
    dravon_get_counts(gConverter, &counts);
    if (gRun.options->byChar) {
        AddCounts(gTally, counts);
    } else {
        PrintSummary(file, gRun.sides, counts, gRun.notCharLine, gRun.notCharColumn);
        if (counts.findings[DRAVON_FINDING_TRADITIONAL] > 0)
            PrintTraditional(file, gRun.traditionalLine, gRun.traditionalColumn);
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
        Print(Format("%s: phrases from %s\n", kProgram, AsTyped(index).c_str()));
    else if (read == 0 && *index != '\0')
        Print(Format("%s: no phrase index %s: converted character by character\n",
                     kProgram, AsTyped(index).c_str()));
}

void FinishRun()
{
    HideProgress();
    if (gRun.options->report) {
        if (gRun.unlisted > 0 && gRun.options->reportLines > 0)
            Print(Format("%s: listed the first %" PRIu64 " lines, %" PRIu64
                         " more not listed (--report-lines=all lists them all)\n",
                         kProgram, gRun.listed, gRun.unlisted));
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
