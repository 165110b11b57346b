#include "ConvertRun.h"

#include <cstring>

namespace dravon::conv {

void MarkDoubtful(CodeMap &map, const Phrases &phrases)
{
    for (unsigned code = 0; code < 0x10000; ++code) {
        const unsigned char pair[2] = {static_cast<unsigned char>(code >> 8),
                                       static_cast<unsigned char>(code)};
        uint8_t &kind = map.kind[SlotOf(pair)];
        if ((kind & kChar) != 0 && phrases.Doubtful(pair))
            kind |= kDoubtful;
    }
}

size_t HoldBackFor(const Phrases *phrases)
{
    const size_t longest = phrases != nullptr ? phrases->LongestChars() : 0;
    return longest > 1 ? 2 * (longest - 1) : 2;
}

}  // namespace dravon::conv
