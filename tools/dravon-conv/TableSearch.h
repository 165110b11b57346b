// Where dravon-conv finds the data directory of a conversion.
#ifndef DRAVON_CONV_TABLESEARCH_H
#define DRAVON_CONV_TABLESEARCH_H

#include <string>

namespace dravon::conv {

// The directory holding tableFile, the table the conversion reads, from
// the first place that applies: tablesDir when given, else $DRAVON_TABLES
// when set, else the installed data directory (where there is one), else
// the directory of the command (where a build puts the tables beside what
// it built, and the Windows zip holds them).  An explicit directory is the
// only place looked in, so a wrong one is an error rather than a quiet
// fallback.  A place where the name stands for anything (a FIFO, a link to
// nothing) holds it: opening the converter says what is wrong with it.
// False, after a message naming the file and every place looked, when none
// has it.
bool FindDataDir(const char *tableFile, const char *tablesDir, std::string &dir);

}  // namespace dravon::conv

#endif
