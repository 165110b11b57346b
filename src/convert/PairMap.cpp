/*
 * Tabulates ConvertPair for the library's two tables, so that a scan converts a pair by an
 * exclusive or with one slot. RefreshPairMaps fills a map from its table, and PairMapFor hands
 * that map out only for the same table and layout.
 */
#include "convert/PairMap.h"

#include <cstdint>
#include <cstring>

#include "convert/PairRule.h"

namespace dravon {

namespace {

// Zero until the tables are loaded, matching the zero tables.
PairMap LocalPairMap;
PairMap UniPairMap;

template <typename Layout>
void BuildPairMap(PairMap &map, const CharTbl &table, Layout layout)
{
    for (unsigned lead = 0xA0; lead <= 0xFF; ++lead) {
        for (unsigned trail = 0; trail <= 0xFF; ++trail) {
            const unsigned char in[2] = {static_cast<unsigned char>(lead),
                                         static_cast<unsigned char>(trail)};
            unsigned char out[2];
            ConvertPair(in, out, table, layout);
            // Copied as bytes, not shifted together, so the slot matches the scan's own two-byte
            // load in either byte order.
            uint16_t index;
            std::memcpy(&index, in, 2);
            // Input B0 A1 with output A4 40 stores 14 E1; a kept pair stores 00 00.
            const unsigned char delta[2] = {static_cast<unsigned char>(in[0] ^ out[0]),
                                            static_cast<unsigned char>(in[1] ^ out[1])};
            std::memcpy(&map.delta[index], delta, 2);
        }
    }
}

}  // namespace

void RefreshPairMaps(const CharTbl &table)
{
    // Tables are told apart by address, so an equal copy rebuilds nothing.
    if (&table == &LocalCharTbl)
        BuildPairMap(LocalPairMap, LocalCharTbl, LocalLayout{});
    if (&table == &UniCharTbl)
        BuildPairMap(UniPairMap, UniCharTbl, UniLayout{});
}

const PairMap *PairMapFor(const CharTbl &table, KeyLayout keyLayout)
{
    if (&table == &LocalCharTbl && keyLayout == LocalCharIndex)
        return &LocalPairMap;
    if (&table == &UniCharTbl && keyLayout == UniCharIndex)
        return &UniPairMap;
    return nullptr;
}

}  // namespace dravon
