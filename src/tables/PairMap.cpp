/*
 * Runs the pair rule once for each pair whose lead byte is A0 to FF and stores input exclusive-or
 * output, so that a later conversion needs only the slot.
 */
#include "tables/PairMap.h"

#include <cstring>

#include "tables/PairRule.h"

namespace dravon {

void BuildPairMap(PairMap &map, const CharTbl &table, KeyLayout keyLayout)
{
    // A plain clear, so no other thread may be reading map yet.
    std::memset(&map, 0, sizeof map);
    WritePairs(map, table, keyLayout);
}

void WritePairs(PairMap &map, const CharTbl &table, KeyLayout keyLayout)
{
    for (unsigned lead = 0xA0; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const unsigned char in[2] = {static_cast<unsigned char>(lead),
                                         static_cast<unsigned char>(trail)};
            unsigned char out[2];
            ConvertPair(in, out, table, keyLayout);
            // D6D0 with counterpart A4A4 gives 72 74; a kept pair gives zero.
            const unsigned char bytes[2] = {static_cast<unsigned char>(in[0] ^ out[0]),
                                            static_cast<unsigned char>(in[1] ^ out[1])};
            uint16_t index, delta;
            std::memcpy(&index, in, 2);
            std::memcpy(&delta, bytes, 2);
            __atomic_store_n(&map.delta[index], delta, __ATOMIC_RELAXED);
        }
    }
}

}  // namespace dravon
