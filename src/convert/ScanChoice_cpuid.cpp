// 32-bit x86: SSE2 where the CPU has it.  The question is an instruction,
// so it imports nothing.
#include <cpuid.h>

#include <atomic>

#include "convert/Scan.h"

namespace dravon {

namespace {

bool HasSse2()
{
    unsigned eax, ebx, ecx, edx;
    return __get_cpuid(1, &eax, &ebx, &ecx, &edx) != 0 && (edx & bit_SSE2) != 0;
}

size_t ChooseScan(const unsigned char *in, size_t n, unsigned char *out,
                  const PairMap &map);

// Set before any code runs, so that no order of starting up can see it
// empty; the first conversion asks the CPU once and puts its scan here.
// Threads that ask at the same time store the same answer.
std::atomic<ScanFunction> chosen{ChooseScan};

size_t ChooseScan(const unsigned char *in, size_t n, unsigned char *out,
                  const PairMap &map)
{
    const ScanFunction scan = HasSse2() ? ScanSse2 : ScanPortable;
    chosen.store(scan, std::memory_order_relaxed);
    return scan(in, n, out, map);
}

}  // namespace

size_t Scan(const unsigned char *in, size_t n, unsigned char *out, const PairMap &map)
{
    return chosen.load(std::memory_order_relaxed)(in, n, out, map);
}

ScanKinds RunnableScans()
{
    static const ScanKind kinds[] = {{"sse2", ScanSse2}, {"portable", ScanPortable}};
    return HasSse2() ? ScanKinds{kinds, 2} : ScanKinds{kinds + 1, 1};
}

}  // namespace dravon
