#include "tables/Direction.h"

#include <cstring>

namespace dravon {

namespace {

// Zero until the tables are loaded, matching the zero tables.
PairMap LocalPairMap;
PairMap UniPairMap;

}  // namespace

CharTbl &TableOf(Direction direction)
{
    return direction == Direction::GbToBig5 ? LocalCharTbl : UniCharTbl;
}

KeyLayout KeyLayoutOf(Direction direction)
{
    return direction == Direction::GbToBig5 ? LocalCharIndex : UniCharIndex;
}

const char *TableFileOf(Direction direction)
{
    return direction == Direction::GbToBig5 ? "dravongb.cod" : "dravonbg.cod";
}

const PairMap &PairMapOf(Direction direction)
{
    return direction == Direction::GbToBig5 ? LocalPairMap : UniPairMap;
}

void TableChanged(const CharTbl &table)
{
    // The loader takes a table by reference, as any table is loaded, so
    // the library's own are told apart here, by which object they are.
    if (&table == &LocalCharTbl)
        BuildPairMap(LocalPairMap, LocalCharTbl, LocalCharIndex);
    else if (&table == &UniCharTbl)
        BuildPairMap(UniPairMap, UniCharTbl, UniCharIndex);
}

void WriteCharTbl(CharTbl &table, int32_t first, const unsigned char (*entries)[2],
                  int32_t count)
{
    if (first < 0 || count <= 0 || first > kCharTblEntries - count)
        return;
    std::memmove(table.entry[first], entries, static_cast<size_t>(count) * 2);
    TableChanged(table);
}

}  // namespace dravon
