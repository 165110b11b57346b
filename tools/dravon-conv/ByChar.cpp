// --by-char: the library's scan and its two tables, as a host of the
// library converts.
#include <cerrno>

#include "Diagnostics.h"
#include "Inputs.h"
#include "Modes.h"
#include "Report.h"
#include "StreamConvert.h"
#include "TableSearch.h"

namespace dravon::conv {

namespace {

// The output of a piece is at most one byte longer than the piece (a held
// lead byte and its trail byte).
unsigned char gIn[kChunk];
unsigned char gOut[kChunk + 1];

Tally gTally;

struct {
    const CharTbl *table;  // null: FROM equals TO, the bytes are copied
    KeyLayout keyLayout;
    bool report;
} gRun;

}  // namespace

bool PrepareByChar(const Options &options)
{
    gRun = {nullptr, nullptr, options.report};
    if (options.from != options.to) {
        const bool toBig5 = options.from == Encoding::Gb2312;
        // The library's own table of the direction: loading it also builds
        // the pair map its fast scan reads.
        CharTbl &table = toBig5 ? LocalCharTbl : UniCharTbl;
        if (!LoadTable(toBig5 ? "dravongb.cod" : "dravonbg.cod", options.tablesDir, table))
            return false;
        gRun.table = &table;
        gRun.keyLayout = toBig5 ? LocalCharIndex : UniCharIndex;
    }
    if (options.report)
        StartTally(gTally, gRun.table, gRun.keyLayout);
    return true;
}

bool ConvertByChar(int fd, const char *file, Output &output)
{
    StreamConvert stream{};
    if (gRun.table != nullptr)
        stream = StartStream(*gRun.table, gRun.keyLayout);
    for (;;) {
        const ssize_t got = ReadSome(fd, gIn, kChunk);
        if (got < 0) {
            Complain(InputName(file), Reason(errno));
            return false;
        }
        if (got == 0)
            break;
        const size_t n = static_cast<size_t>(got);
        if (gRun.report)
            CountChunk(gTally, gIn, n);
        if (gRun.table == nullptr) {
            if (!WriteOutput(output, gIn, n))
                return false;
            continue;
        }
        const size_t made = ConvertChunk(stream, gIn, n, gOut);
        if (!WriteOutput(output, gOut, made))
            return false;
    }
    if (gRun.report)
        FinishInput(gTally);
    if (gRun.table != nullptr) {
        const size_t made = FinishStream(stream, gOut);
        return WriteOutput(output, gOut, made);
    }
    return true;
}

void FinishByChar()
{
    if (gRun.report)
        PrintReport(gTally);
}

}  // namespace dravon::conv
