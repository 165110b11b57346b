// Reads a table file into a CharTbl.
#ifndef DRAVON_LOADCHARTBL_H
#define DRAVON_LOADCHARTBL_H

#include <cstdint>

#include "tables/CharTbl.h"

namespace dravon {

// Fills entries 1, 2, ... from the three-byte records of fileName (two
// bytes of counterpart, one ignored separator), read as a Windows text
// stream.  Entries past the file's last record keep their values.  Returns
// 1 when the file was opened and read, 0 when fileName is null or the file
// cannot be opened (the table is then untouched).  What the library derives
// from its own tables follows the load.
int32_t LoadCharTbl(const char *fileName, CharTbl &table);

}  // namespace dravon

#endif
