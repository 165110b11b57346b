// x86-64: every CPU has SSE2.
#include "converter/PlainScan.h"

namespace dravon::converter {

PlainFound ScanPlain(const unsigned char *in, size_t n, unsigned char *out,
                     const uint16_t *plain, Position &at)
{
    return ScanPlainSse2(in, n, out, plain, at);
}

PlainScanKinds RunnablePlainScans()
{
    // ScanPlainSse2 stays first because ScanPlain calls it; both entries are listed without asking
    // the CPU, as SSE2 is part of x86-64.
    static const PlainScanKind kinds[] = {{"sse2", ScanPlainSse2},
                                          {"portable", ScanPlainPortable}};
    return {kinds, 2};
}

}  // namespace dravon::converter
