// The command's inputs: named files, or standard input for "-".
#ifndef DRAVON_CONV_INPUTS_H
#define DRAVON_CONV_INPUTS_H

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

namespace dravon::conv {

bool IsStdin(const char *file);

// "standard input" for "-", for messages about reading.
std::string InputName(const char *file);

// Every named input exists and is not a directory, checked before anything
// is written, so that a typo costs no output.  False after a message.
bool CheckInputs(const std::vector<const char *> &files);

// A descriptor to read file from; -1 after a message.
int OpenInput(const char *file);
void CloseInput(int fd);

// read(2), retried when a signal interrupts it.
ssize_t ReadSome(int fd, unsigned char *buffer, size_t n);

// Large pieces keep the system calls few.
constexpr size_t kChunk = size_t{1} << 20;

}  // namespace dravon::conv

#endif
