// 32-bit x86: SSE2 where the CPU has it, asked once when the library is
// loaded.  The question is an instruction, so it imports nothing.
#include <cpuid.h>

#include "convert/Scan.h"

namespace dravon {

namespace {

bool HasSse2()
{
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
}

const bool kHasSse2 = HasSse2();
const ScanFunction kScan = kHasSse2 ? ScanSse2 : ScanPortable;

}  // namespace

size_t Scan(const unsigned char *in, size_t n, unsigned char *out, const PairMap &map)
{
    return kScan(in, n, out, map);
}

ScanKinds RunnableScans()
{
    static const ScanKind kinds[] = {{"sse2", ScanSse2}, {"portable", ScanPortable}};
    return kHasSse2 ? ScanKinds{kinds, 2} : ScanKinds{kinds + 1, 1};
}

}  // namespace dravon
