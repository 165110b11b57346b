// The scans that convert a span of bytes through a pair map.  One file per
// instruction set; the build, or the CPU once on first use, picks the one
// conversions use (ScanChoice_*.cpp).
#ifndef DRAVON_SCAN_H
#define DRAVON_SCAN_H

#include <cstddef>

#include "tables/PairMap.h"
#include "tables/SharedPairMap.h"

namespace dravon {

// Each converts exactly n bytes of in into out and writes exactly n bytes:
// a byte below 0xA0 is copied, a byte from 0xA0 up and the byte after it
// are replaced by the pair the map gives, and a lead byte with no byte
// after it is copied.  The result is n, or n - 1 when the last byte is such
// a lead byte.  No byte outside in[0, n) is read and none outside
// out[0, n) is written.  in and out do not overlap, but for up to 16 bytes
// out may be in itself: no byte of so short a span is read after it is
// written.
using ScanFunction = size_t (*)(const unsigned char *in, size_t n, unsigned char *out,
                                const PairMap &map);

// Byte by byte, with no instruction beyond the C++ language.
size_t ScanPortable(const unsigned char *in, size_t n, unsigned char *out,
                    const PairMap &map);

// Sixteen bytes at a time with SSE2; x86 only, and there only on a CPU
// that has it.
size_t ScanSse2(const unsigned char *in, size_t n, unsigned char *out,
                const PairMap &map);

// The scan that conversions use.
size_t Scan(const unsigned char *in, size_t n, unsigned char *out, const PairMap &map);

// The same over the map that shared publishes, run again when a rebuild may
// have written over it meanwhile (SharedPairMap::ReadWhole).  Strings of 4
// to 16 bytes, most of those hosts convert, go through ScanSharedSse2
// without a call, so without a stack frame.
size_t ScanShared(const unsigned char *in, size_t n, unsigned char *out,
                  const SharedPairMap &shared);
size_t ScanSharedPortable(const unsigned char *in, size_t n, unsigned char *out,
                          const SharedPairMap &shared);
size_t ScanSharedSse2(const unsigned char *in, size_t n, unsigned char *out,
                      const SharedPairMap &shared);

struct ScanKind {
    const char *name;
    ScanFunction scan;
};

// Every scan this build has and this CPU can run, the one Scan uses
// first, so that tests and fuzzers can hold each to the same rules.
struct ScanKinds {
    const ScanKind *kinds;
    size_t count;
};
ScanKinds RunnableScans();

}  // namespace dravon

#endif
