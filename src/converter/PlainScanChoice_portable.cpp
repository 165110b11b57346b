// No vector scan for this processor.
#include "converter/PlainScan.h"

namespace dravon::converter {

PlainFound ScanPlain(const unsigned char *in, size_t n, unsigned char *out,
                     const uint16_t *plain, Position &at)
{
    return ScanPlainPortable(in, n, out, plain, at);
}

PlainScanKinds RunnablePlainScans()
{
    // Static because the result holds only a pointer to the array, which a caller reads after this
    // function has returned.
    static const PlainScanKind kinds[] = {{"portable", ScanPlainPortable}};
    return {kinds, 1};
}

}  // namespace dravon::converter
