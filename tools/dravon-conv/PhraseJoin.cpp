/*
 * Copies the phrases' doubtful bits into the code map's per-slot tables and turns the longest
 * phrase into a byte count.
 */
#include "PhraseJoin.h"

#include <cstring>

namespace dravon::conv {

// A load must have been tried on phrases first: until then Doubtful's bit table has no elements to
// index.
void MarkDoubtful(CodeMap &map, const Phrases &phrases)
{
    // Lead bytes from 0x81: no code below is a character.
    for (unsigned code = 0x8100; code < 0x10000; ++code) {
        const unsigned char pair[2] = {static_cast<unsigned char>(code >> 8),
                                       static_cast<unsigned char>(code)};
        const unsigned slot = SlotOf(pair);
        if ((map.kind[slot] & kChar) != 0 && phrases.Doubtful(pair)) {
            map.kind[slot] |= kDoubtful;
            map.plain[slot] = 0;
        }
    }
}

size_t HoldBackFor(const Phrases *phrases)
{
    const size_t longest = phrases != nullptr ? phrases->LongestChars() : 0;
    // In bytes: a longest phrase of 4 characters gives 6, while 0 or 1 still gives one pair, 2.
    return longest > 1 ? 2 * (longest - 1) : 2;
}

}  // namespace dravon::conv
