// 32-bit x86: SSE2 where the CPU has it, asked once.
#include <cpuid.h>

#include "converter/PlainScan.h"

namespace dravon::converter {

namespace {

bool HasSse2()
{
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
}

}  // namespace

PlainFound ScanPlain(const unsigned char *in, size_t n, unsigned char *out,
                     const uint16_t *plain, Position &at)
{
    // Chosen on the first call; threads that make it at the same time wait
    // for that one answer.
    static const PlainScanFunction chosen = HasSse2() ? ScanPlainSse2 : ScanPlainPortable;
    return chosen(in, n, out, plain, at);
}

PlainScanKinds RunnablePlainScans()
{
    static const PlainScanKind kinds[] = {{"sse2", ScanPlainSse2},
                                          {"portable", ScanPlainPortable}};
    return HasSse2() ? PlainScanKinds{kinds, 2} : PlainScanKinds{kinds + 1, 1};
}

}  // namespace dravon::converter
