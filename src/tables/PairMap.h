// The output of every pair the scan can meet, derived from a table, so
// that converting a pair costs one read and no arithmetic.
#ifndef DRAVON_PAIRMAP_H
#define DRAVON_PAIRMAP_H

#include <cstdint>

#include "tables/CharTbl.h"

namespace dravon {

// One slot per pair, indexed by the pair's two bytes read as one uint16_t
// in the machine's byte order, so that the scan finds it with one load.
// Only slots whose first byte is 0xA0 or above are used.  Each holds what
// turns the input pair into the output pair by exclusive or, so an
// all-zero map keeps every pair, as the all-zero tables at load do.
struct PairMap {
    uint16_t delta[0x10000];
};

// Fills map with the output of every pair under table read by keyLayout.
void BuildPairMap(PairMap &map, const CharTbl &table, KeyLayout keyLayout);

}  // namespace dravon

#endif
