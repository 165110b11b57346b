// A direction of conversion, and what the library holds for each: the
// table, the key layout its records follow, the file it is read from and
// the pair map derived from the table.
#ifndef DRAVON_DIRECTION_H
#define DRAVON_DIRECTION_H

#include "tables/CharTbl.h"
#include "tables/PairMap.h"
#include "tables/SharedPairMap.h"

namespace dravon {

// GbToBig5 is the legacy interface's Local to Uni, Big5ToGb its Uni to Local.
enum class Direction { GbToBig5, Big5ToGb };

CharTbl &TableOf(Direction direction);
KeyLayout KeyLayoutOf(Direction direction);
const char *TableFileOf(Direction direction);

// The output of every pair of each direction, always as its table gives it.
// Zero until the tables are loaded, matching the zero tables.
extern SharedPairMap LocalPairMap;
extern SharedPairMap UniPairMap;

inline const SharedPairMap &SharedPairMapOf(Direction direction)
{
    return direction == Direction::GbToBig5 ? LocalPairMap : UniPairMap;
}

// The map published now, for callers that no InitCharTbl overlaps (tests,
// benchmarks); a conversion takes it through SharedPairMapOf.
inline const PairMap &PairMapOf(Direction direction)
{
    return SharedPairMapOf(direction).Current();
}

// Rebuilds what is derived from table when it is one of the library's two;
// an arbitrary table has nothing derived.  The loader and WriteCharTbl call
// it after every change.
void TableChanged(const CharTbl &table);

}  // namespace dravon

#endif
