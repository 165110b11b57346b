// Every other CPU: the portable scan.
#include "convert/Scan.h"

namespace dravon {

size_t Scan(const unsigned char *in, size_t n, unsigned char *out, const PairMap &map)
{
    return ScanPortable(in, n, out, map);
}

size_t ScanShared(const unsigned char *in, size_t n, unsigned char *out,
                  const SharedPairMap &shared)
{
    // Runs ScanPortable inside ReadWhole, so out may be written more than once before this
    // returns.
    return ScanSharedPortable(in, n, out, shared);
}

ScanKinds RunnableScans()
{
    // Static, because the result only points at the array.
    static const ScanKind kinds[] = {{"portable", ScanPortable}};
    return {kinds, 1};
}

}  // namespace dravon
