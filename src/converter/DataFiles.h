// Reading a conversion's data files from its data directory, with C stdio
// on every platform: a file the conversion needs that is absent, cannot be
// read or is damaged is an error naming it, never a silent change of
// output.
#ifndef DRAVON_CONVERTER_DATAFILES_H
#define DRAVON_CONVERTER_DATAFILES_H

#include <cstdint>
#include <string>
#include <vector>

#include "converter/Conversion.h"
#include "converter/Doubtful.h"
#include "converter/PhraseIndex.h"
#include "tables/CharTbl.h"

namespace dravon::converter {

// What is wrong with a data file: a DRAVON_ERROR_DATA_* code, the file and
// what is wrong with it in words.
struct DataError {
    int32_t code;
    std::string path;
    std::string reason;
};

// The whole file at path.
bool ReadDataFile(const std::string &path, std::vector<unsigned char> &bytes,
                  DataError &error);

// Loads conversion's table into table, which starts out zero.
bool LoadTable(const Conversion &conversion, CharTbl &table, DataError &error);

// Loads conversion's phrase index and the notes on its doubtful
// characters.  A directory without the index converts character by
// character; an index without its notes is an error.
bool LoadPhrases(const Conversion &conversion, PhraseIndex &phrases, Doubtful &doubtful,
                 DataError &error);

}  // namespace dravon::converter

#endif
