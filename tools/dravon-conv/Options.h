// The command line of dravon-conv.
#ifndef DRAVON_CONV_OPTIONS_H
#define DRAVON_CONV_OPTIONS_H

#include <string>
#include <vector>

namespace dravon::conv {

enum class Encoding { None, Gb2312, Big5 };

struct Options {
    Encoding from = Encoding::None;
    Encoding to = Encoding::None;
    const char *output = nullptr;     // -o; standard output when null
    const char *tablesDir = nullptr;  // --tables
    bool report = false;
    std::vector<const char *> files;  // "-" is standard input
};

enum class Action { Convert, Help, Version, List, UsageError };

// Reads argv into options.  For UsageError, message says what is wrong.
Action ParseOptions(int argc, char **argv, Options &options, std::string &message);

// The encoding a name stands for, case aside; None when it is unknown.
Encoding EncodingNamed(const std::string &name);

void PrintHelp();
void PrintVersion();
void PrintEncodings();

}  // namespace dravon::conv

#endif
