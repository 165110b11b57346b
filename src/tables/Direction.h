// A direction of conversion, and what the library holds for each: the
// table, the key layout its records follow, the file it is read from and
// the pair map derived from the table.
#ifndef DRAVON_DIRECTION_H
#define DRAVON_DIRECTION_H

#include "tables/CharTbl.h"
#include "tables/PairMap.h"

namespace dravon {

// GbToBig5 is the legacy interface's Local to Uni, Big5ToGb its Uni to Local.
enum class Direction { GbToBig5, Big5ToGb };

CharTbl &TableOf(Direction direction);
KeyLayout KeyLayoutOf(Direction direction);
const char *TableFileOf(Direction direction);

// The output of every pair in the direction, always as TableOf gives it.
const PairMap &PairMapOf(Direction direction);

// Rebuilds what is derived from table when it is one of the library's two;
// an arbitrary table has nothing derived.  The loader and WriteCharTbl call
// it after every change.
void TableChanged(const CharTbl &table);

}  // namespace dravon

#endif
