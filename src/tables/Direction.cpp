#include "tables/Direction.h"

#include <cstring>

namespace dravon {

SharedPairMap LocalPairMap;
SharedPairMap UniPairMap;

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

void TableChanged(const CharTbl &table)
{
    // The loader takes a table by reference, as any table is loaded, so
    // the library's own are told apart here, by which object they are.
    if (&table == &LocalCharTbl)
        LocalPairMap.Rebuild(LocalCharTbl, LocalCharIndex);
    else if (&table == &UniCharTbl)
        UniPairMap.Rebuild(UniCharTbl, UniCharIndex);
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
