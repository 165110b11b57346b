// The output of every pair the scan can meet, derived from a table, so
// that converting a pair costs one read and no arithmetic.
#ifndef DRAVON_PAIRMAP_H
#define DRAVON_PAIRMAP_H

#include <cstdint>

#include "tables/CharTbl.h"

namespace dravon {

// One slot per pair, indexed by the pair's two bytes read as one uint16_t
// in the machine's byte order, so that the scan finds it with one load.
// Each holds what turns the input pair into the output pair by exclusive
// or, so an all-zero map keeps every pair, as the all-zero tables at load
// do.  A slot whose first byte is below 0xA0 is no pair and holds 0.
struct PairMap {
    uint16_t delta[0x10000];
};

// A map of the library's own may be rebuilt by InitCharTbl while a
// conversion reads it (SharedPairMap.h), so every slot is read and
// written as a relaxed atomic: on x86 a plain move, and no data race.
inline uint16_t DeltaOf(const PairMap &map, uint32_t slot)
{
    return __atomic_load_n(&map.delta[slot], __ATOMIC_RELAXED);
}

// Fills map with the output of every pair under table read by keyLayout.
void BuildPairMap(PairMap &map, const CharTbl &table, KeyLayout keyLayout);

// The same for the slots whose first byte is 0xA0 or above, written
// atomically, for a map whose other slots are zero already and may be read
// meanwhile.
void WritePairs(PairMap &map, const CharTbl &table, KeyLayout keyLayout);

}  // namespace dravon

#endif
