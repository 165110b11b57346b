// The command's inputs: named files, or standard input for "-".
#ifndef DRAVON_CONV_INPUTS_H
#define DRAVON_CONV_INPUTS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dravon::conv {

struct Output;

bool IsStdin(const char *file);

// "standard input" for "-", for messages about reading.
std::string InputName(const char *file);

// Every named input exists and is not a directory, checked before anything
// is written, so that a typo costs no output.  total is the sum of their
// sizes, or 0 when one of them (a pipe, a terminal) has none.  False
// after a message.
bool CheckInputs(const std::vector<const char *> &files, uint64_t &total);

// No input is the file output writes to directly (standard output or a
// pipe, not a file replaced at the end), which the conversion would read
// as it writes it.  False after a message.
bool CheckNotOutput(const std::vector<const char *> &files, const Output &output);

// A descriptor to read file from; -1 after a message.
int OpenInput(const char *file);
void CloseInput(int fd);

// Large pieces keep the system calls few.
constexpr size_t kChunk = size_t{1} << 20;

}  // namespace dravon::conv

#endif
