// The default mode: each input read by its encoding's structure, through
// the tool's own tables, and runs of characters converted by phrases.
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "CharStream.h"
#include "Diagnostics.h"
#include "Doubtful.h"
#include "Findings.h"
#include "Inputs.h"
#include "Modes.h"
#include "PhraseJoin.h"
#include "Phrases.h"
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

Phrases gPhrases;
Doubtful gDoubtful;
const Phrases *gUsed;  // null when the run copies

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

// A character with several counterparts that the table decided, for a
// proofreader to look at.
void ReportDoubt(void *, Position at, const unsigned char *bytes)
{
    const std::string *message =
        gDoubtful.Message(static_cast<uint16_t>(bytes[0] << 8 | bytes[1]));
    if (message != nullptr)
        std::fprintf(stderr, "%s:%" PRIu64 ":%" PRIu64 ": %s\n", gRun.file, at.line,
                     at.column, message->c_str());
}

bool Exists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The phrase index mapped for the life of the process rather than read:
// a run reads only the pages its text looks up, so that a small file
// costs little more than without phrases.
bool MapPhrases(const std::string &path, std::string &error)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) {
        close(fd);
        return gPhrases.UseIndex(nullptr, 0, error);
    }
    const size_t size = static_cast<size_t>(st.st_size);
    void *bytes = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    // Where mapping fails, reading does the same.
    if (bytes == MAP_FAILED)
        return gPhrases.LoadIndex(path.c_str(), error);
    return gPhrases.UseIndex(static_cast<const unsigned char *>(bytes), size, error);
}

// The phrase data of a conversion from one side to the other, and for
// --report the list of characters with several counterparts, from the
// directory the table came from: phrase data belongs to its table, and a
// directory of other tables without it converts character by character.
bool LoadPhrases(const Options &options, const char *tableFile)
{
    gUsed = nullptr;
    if (IsGbSide(options.from) == IsGbSide(options.to))
        return true;
    std::string path;
    if (!FindDataFile(tableFile, "table file", options.tablesDir, path))
        return false;
    const std::string dir = path.substr(0, path.find_last_of('/') + 1);
    const bool toBig5 = options.to == Encoding::Big5;
    const std::string phraseFile =
        dir + (toBig5 ? "phrases-gb-big5.idx" : "phrases-big5-gb.idx");
    const std::string doubtFile =
        dir + (toBig5 ? "doubtful-gb-big5.txt" : "doubtful-big5-gb.txt");
    if (!Exists(phraseFile))
        return true;
    std::string error;
    if (!MapPhrases(phraseFile, error)) {
        Complain(phraseFile, error);
        return false;
    }
    if (HoldBackFor(&gPhrases) > kMaxHoldBack) {
        Complain(phraseFile, "a phrase longer than a read may hold back");
        return false;
    }
    if (options.report && !gDoubtful.Load(doubtFile.c_str(), error)) {
        Complain(doubtFile, error);
        return false;
    }
    gUsed = &gPhrases;
    return true;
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
    if (!LoadTable(plan.fileName, options.tablesDir, gTable) ||
        !LoadPhrases(options, plan.fileName))
        return false;
    BuildCodeMap(gMap, options.from, options.to, gTable);
    if (gUsed != nullptr)
        MarkDoubtful(gMap, *gUsed);
    gTotals = {};
    return true;
}

bool ConvertDefault(int fd, const char *file, Output &output)
{
    gRun.file = file;
    StartCharStream(gStream, gMap, HoldBackFor(gUsed),
                    gRun.report ? ReportFinding : nullptr);
    UsePhrases(gStream, gUsed, gRun.report ? ReportDoubt : nullptr);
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
