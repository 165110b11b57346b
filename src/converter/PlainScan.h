// The scans of the default mode's plain text: single bytes below 0x80 and
// the characters that the code map alone decides and nothing is told of
// (CodeMap::plain), converted until the first thing that needs more.  One
// file per instruction set; the build, or the CPU once, picks the one the
// stream uses (PlainScanChoice_*.cpp).
#ifndef DRAVON_CONVERTER_PLAINSCAN_H
#define DRAVON_CONVERTER_PLAINSCAN_H

#include <cstddef>
#include <cstdint>

#include "converter/Findings.h"

namespace dravon::converter {

struct PlainFound {
    size_t bytes;     // converted from in, which stops before in[bytes]
    size_t runStart;  // where the pairs right before in[bytes] begin
    uint64_t pairs;   // the pairs converted
};

// Each converts from in, which starts a character, up to n bytes into out:
// a byte below 0x80 is copied, and a byte from 0x80 up with the byte after
// it is written as plain gives that pair, where that is not 0 (plain
// null: none is).  It stops before the first byte that is neither, or
// before a lead byte without the byte after it.  at, the position of
// in[0], becomes that of in[bytes]: a line feed begins a line, and every
// other byte below 0x80 and every pair is a column.  out gets the bytes
// converted and may get more within out[0, n), which the caller writes
// over; nothing outside in[0, n) is read.
using PlainScanFunction = PlainFound (*)(const unsigned char *in, size_t n,
                                         unsigned char *out, const uint16_t *plain,
                                         Position &at);

// A byte or a pair at a time, with no instruction beyond the C++ language.
PlainFound ScanPlainPortable(const unsigned char *in, size_t n, unsigned char *out,
                             const uint16_t *plain, Position &at);

// Sixteen bytes at a time with SSE2; x86 only, and there only on a CPU that
// has it.
PlainFound ScanPlainSse2(const unsigned char *in, size_t n, unsigned char *out,
                         const uint16_t *plain, Position &at);

// The scan the stream uses.
PlainFound ScanPlain(const unsigned char *in, size_t n, unsigned char *out,
                     const uint16_t *plain, Position &at);

struct PlainScanKind {
    const char *name;
    PlainScanFunction scan;
};

// Every plain scan this build has and this CPU can run, the one ScanPlain
// uses first, so that tests and fuzzers hold each to the same rules.
struct PlainScanKinds {
    const PlainScanKind *kinds;
    size_t count;
};
PlainScanKinds RunnablePlainScans();

}  // namespace dravon::converter

#endif
