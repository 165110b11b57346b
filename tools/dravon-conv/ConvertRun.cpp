#include "ConvertRun.h"

#include <cstring>

namespace dravon::conv {

void MarkDoubtful(CodeMap &map, const Phrases &phrases)
{
    MarkCodes(
        map, kDoubtful,
        [](const unsigned char *pair, const void *context) {
            return static_cast<const Phrases *>(context)->Doubtful(pair);
        },
        &phrases);
}

size_t HoldBackFor(const Phrases *phrases)
{
    const size_t longest = phrases != nullptr ? phrases->LongestChars() : 0;
    return longest > 1 ? 2 * (longest - 1) : 2;
}

}  // namespace dravon::conv
