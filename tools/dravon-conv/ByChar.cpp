// --by-char: the library's scan and its two tables, as a host of the
// library converts.
#include <cerrno>

#include "Diagnostics.h"
#include "Inputs.h"
#include "Modes.h"
#include "Report.h"
#include "TableSearch.h"
#include "convert/StreamConvert.h"

namespace dravon::conv {

namespace {

// The output of a piece is at most one byte longer than the piece (a held
// lead byte and its trail byte).
unsigned char gIn[kChunk];
unsigned char gOut[kChunk + 1];

Tally gTally;

struct {
    bool convert;  // false: FROM equals TO, the bytes are copied
    Direction direction;
    bool report;
} gRun;

}  // namespace

bool PrepareByChar(const Options &options)
{
    const Direction direction =
        options.from == Encoding::Gb2312 ? Direction::GbToBig5 : Direction::Big5ToGb;
    gRun = {options.from != options.to, direction, options.report};
    // The library's own table of the direction, so that the conversion is
    // the library's scan through the pair map derived from it.
    if (gRun.convert &&
        !LoadTable(TableFileOf(direction), options.tablesDir, TableOf(direction)))
        return false;
    if (options.report)
        StartTally(gTally, gRun.convert ? &TableOf(direction) : nullptr,
                   KeyLayoutOf(direction));
    return true;
}

bool ConvertByChar(int fd, const char *file, Output &output)
{
    StreamConvert stream = StartStream(gRun.direction);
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
        if (!gRun.convert) {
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
    if (gRun.convert) {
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
