// The command line of dravon-conv.
#ifndef DRAVON_CONV_OPTIONS_H
#define DRAVON_CONV_OPTIONS_H

#include <string>
#include <vector>

#include "Encoding.h"

namespace dravon::conv {

struct Options {
    Encoding from = Encoding::None;
    Encoding to = Encoding::None;
    const char *output = nullptr;     // -o; standard output when null
    const char *tablesDir = nullptr;  // --tables
    bool report = false;
    bool strict = false;
    bool byChar = false;              // the library's own scan and tables
    std::vector<const char *> files;  // "-" is standard input
};

enum class Action { Convert, Help, Version, List, UsageError };

// Reads argv into options.  For UsageError, message says what is wrong.
Action ParseOptions(int argc, char **argv, Options &options, std::string &message);

void PrintHelp();
void PrintVersion();

}  // namespace dravon::conv

#endif
