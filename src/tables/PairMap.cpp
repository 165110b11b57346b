#include "tables/PairMap.h"

#include <cstring>

#include "tables/PairRule.h"

namespace dravon {

void BuildPairMap(PairMap &map, const CharTbl &table, KeyLayout keyLayout)
{
    for (uint32_t slot = 0; slot <= 0xFFFF; ++slot) {
        const uint16_t index = static_cast<uint16_t>(slot);
        unsigned char in[2];
        std::memcpy(in, &index, 2);
        uint16_t delta = 0;
        if (in[0] >= 0xA0) {
            unsigned char out[2];
            ConvertPair(in, out, table, keyLayout);
            const unsigned char bytes[2] = {static_cast<unsigned char>(in[0] ^ out[0]),
                                            static_cast<unsigned char>(in[1] ^ out[1])};
            std::memcpy(&delta, bytes, 2);
        }
        __atomic_store_n(&map.delta[index], delta, __ATOMIC_RELAXED);
    }
}

}  // namespace dravon
