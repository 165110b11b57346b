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
size_t ChooseScanShared(const unsigned char *in, size_t n, unsigned char *out,
                        const SharedPairMap &shared);

// Set before any code runs, so that no order of starting up can see them
// empty; the first conversion asks the CPU once and puts its scans here.
// Threads that ask at the same time store the same answers.
std::atomic<ScanFunction> chosen{ChooseScan};
std::atomic<decltype(&ScanShared)> chosenShared{ChooseScanShared};

void Choose()
{
    const bool sse2 = HasSse2();
    chosen.store(sse2 ? ScanSse2 : ScanPortable, std::memory_order_relaxed);
    chosenShared.store(sse2 ? ScanSharedSse2 : ScanSharedPortable,
                       std::memory_order_relaxed);
}

size_t ChooseScan(const unsigned char *in, size_t n, unsigned char *out,
                  const PairMap &map)
{
    Choose();
    return Scan(in, n, out, map);
}

size_t ChooseScanShared(const unsigned char *in, size_t n, unsigned char *out,
                        const SharedPairMap &shared)
{
    Choose();
    return ScanShared(in, n, out, shared);
}

}  // namespace

size_t Scan(const unsigned char *in, size_t n, unsigned char *out, const PairMap &map)
{
    return chosen.load(std::memory_order_relaxed)(in, n, out, map);
}

size_t ScanShared(const unsigned char *in, size_t n, unsigned char *out,
                  const SharedPairMap &shared)
{
    return chosenShared.load(std::memory_order_relaxed)(in, n, out, shared);
}

ScanKinds RunnableScans()
{
    static const ScanKind kinds[] = {{"sse2", ScanSse2}, {"portable", ScanPortable}};
    return HasSse2() ? ScanKinds{kinds, 2} : ScanKinds{kinds + 1, 1};
}

}  // namespace dravon
