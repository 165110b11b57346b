// The command line of dravon-conv.
#ifndef DRAVON_CONV_OPTIONS_H
#define DRAVON_CONV_OPTIONS_H

#include <cstdint>
#include <string>
#include <vector>

#include "Encoding.h"

namespace dravon::conv {

// Whether a run shows its progress: on a terminal for a large input, or
// as --progress and --no-progress say.
enum class Progress { Auto, On, Off };

// The finding lines --report lists when --report-lines does not say.
constexpr uint64_t kDefaultReportLines = 100;
constexpr uint64_t kAllLines = UINT64_MAX;
// -j's default: one thread per processor, as the library counts them.
constexpr uint32_t kEveryCore = 0;

struct Options {
    Encoding from = Encoding::None;
    Encoding to = Encoding::None;
    const char *output = nullptr;     // -o; standard output when null
    const char *tablesDir = nullptr;  // --tables
    bool report = false;
    uint64_t reportLines = kDefaultReportLines;  // finding lines --report lists
    bool strict = false;
    bool byChar = false;      // the library's own scan and tables
    bool trustLabel = false;  // convert whatever the input looks like
    Progress progress = Progress::Auto;
    // -j: the threads the converter may use; kEveryCore when not given.
    uint32_t threads = kEveryCore;
    std::vector<const char *> files;  // at least one; "-" is standard input
};

enum class Action { Convert, Help, Version, List, UsageError };

// Reads argv into options: options and file names in any order, long
// options abbreviated where that is unambiguous, "--" ending the options.
// For UsageError, message says what is wrong.
Action ParseOptions(int argc, char **argv, Options &options, std::string &message);

void PrintHelp();
void PrintVersion();

}  // namespace dravon::conv

#endif
