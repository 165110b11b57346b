// x86-64: every CPU has SSE2.
#include "convert/Scan.h"

namespace dravon {

size_t Scan(const unsigned char *in, size_t n, unsigned char *out, const PairMap &map)
{
    // Hands spans under 4 bytes to ScanPortable, so this build needs that scan too.
    return ScanSse2(in, n, out, map);
}

size_t ScanShared(const unsigned char *in, size_t n, unsigned char *out,
                  const SharedPairMap &shared)
{
    return ScanSharedSse2(in, n, out, shared);
}

ScanKinds RunnableScans()
{
    // Must outlive the call: the returned ScanKinds holds just a pointer.
    static const ScanKind kinds[] = {{"sse2", ScanSse2}, {"portable", ScanPortable}};
    return {kinds, 2};
}

}  // namespace dravon
