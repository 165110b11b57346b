// Finds and loads the code table that a conversion needs.
#ifndef DRAVON_CONV_TABLESEARCH_H
#define DRAVON_CONV_TABLESEARCH_H

#include <string>

#include "tables/CharTbl.h"

namespace dravon::conv {

// Loads fileName into table from the first place that applies: tablesDir
// when given, else $DRAVON_TABLES when set, else the installed data
// directory, else the directory of the command (where a build puts the
// tables beside what it built).  An explicit directory is the only place
// looked in, so a wrong one is an error rather than a quiet fallback.
// False, after a message naming the file and every place looked, when the
// file is absent, cannot be read, is not a regular file, or holds no
// records.
bool LoadTable(const char *fileName, const char *tablesDir, CharTbl &table);

// The path of fileName in the first of those places that has it, for the
// other data files the tables come with.  False, after a message naming
// the kind of file and every place looked, when none has it.
bool FindDataFile(const char *fileName, const char *kind, const char *tablesDir,
                  std::string &path);

// The directory of the running command; empty when this system cannot say.
std::string CommandDir();

// The installed data directory (share/dravon under the install prefix).
std::string InstalledDataDir();

}  // namespace dravon::conv

#endif
