// Finds and loads the code table that a conversion needs.
#ifndef DRAVON_CONV_TABLESEARCH_H
#define DRAVON_CONV_TABLESEARCH_H

#include <string>

#include "tables/CharTbl.h"

namespace dravon::conv {

// Loads fileName into table from the first place that applies: tablesDir
// when given, else $DRAVON_TABLES when set, else the installed data
// directory, else the source tree's data/.  An explicit directory is the
// only place looked in, so a wrong one is an error rather than a quiet
// fallback.  False, after a message naming the file and every place
// looked, when the file is absent, cannot be read, is not a regular file,
// or holds no records.
bool LoadTable(const char *fileName, const char *tablesDir, CharTbl &table);

// The installed data directory (share/dravon under the install prefix),
// empty when this executable has none, as when it runs from its build tree.
std::string InstalledDataDir();

}  // namespace dravon::conv

#endif
