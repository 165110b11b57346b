// The output of every pair the scan can meet, derived from the library's
// two tables, so that converting a pair costs one read and no arithmetic.
#ifndef DRAVON_PAIRMAP_H
#define DRAVON_PAIRMAP_H

#include <cstdint>

#include "tables/CharTbl.h"

namespace dravon {

// One slot per pair, indexed by the pair's two bytes read as one uint16_t
// in the machine's byte order, so that the scan finds it with one load.
// Only slots whose first byte is 0xA0 or above are used.  Each holds the
// two bytes that turn the input pair into the output pair by exclusive or,
// so an all-zero map keeps every pair, as the all-zero tables at load do.
struct PairMap {
    uint16_t delta[0x10000];
};

// Rebuilds the map of table when it is LocalCharTbl or UniCharTbl, and does
// nothing for any other table.  LoadCharTbl calls it; code that writes the
// entries of those two tables in any other way calls it afterwards.
void RefreshPairMaps(const CharTbl &table);

// The map that gives the same output as table read by keyLayout, or null
// when there is none (any table but the library's two, or a layout that is
// not its own).
const PairMap *PairMapFor(const CharTbl &table, KeyLayout keyLayout);

}  // namespace dravon

#endif
