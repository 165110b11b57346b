// Where converted bytes go: standard output as they come, or a file that
// is replaced only when the whole run succeeded.
#ifndef DRAVON_CONV_OUTPUT_H
#define DRAVON_CONV_OUTPUT_H

#include <cstddef>
#include <string>
#include <vector>

namespace dravon::conv {

struct Output {
    int fd = -1;
    std::string name;        // for messages, as the user gave it
    std::string target;      // -o FILE, replaced at the end; empty otherwise
    bool temporary = false;  // fd is a temporary file to rename over target
    // When not null, what is written is kept here (an input converted
    // ahead of its turn), and fd is not used.
    std::vector<unsigned char> *memory = nullptr;
};

// Opens standard output when path is null.  For a regular file (or one not
// yet there) it opens a temporary file beside it, with the permission bits
// the file has (or would get when created).  Anything else, such as a
// device or a pipe, is written directly.  False after a message.
bool OpenOutput(Output &output, const char *path);

// Writes all n bytes.  False after a message.
bool WriteOutput(Output &output, const unsigned char *data, size_t n);

// Ends a successful run: closes the file and renames the temporary file
// over the target.  False after a message, with the target untouched.
bool CommitOutput(Output &output);

// Ends a failed run: the temporary file is removed, the target untouched.
void AbandonOutput(Output &output);

// Says why the temporary file for output could not be made in dir, the
// directory of its target.
void ComplainTemporary(const Output &output, const std::string &dir, int error);

// What each platform's Output_* gives, for Output.cpp.  Each error is an
// errno value.
// Opens a temporary file beside output.name, a regular file or none yet
// (exists says which), to replace it at the end: sets output.target,
// output.fd and output.temporary.  False after a message, also when the
// file exists and may not be written.
bool OpenReplacement(Output &output, bool exists);
// A descriptor for writing what cannot be replaced (a device, a pipe), or
// -1 with errno set.
int OpenForWriting(const std::string &path);
// Up to n bytes written, or -1; retried when a signal interrupts it.
ptrdiff_t WriteSome(int fd, const unsigned char *data, size_t n);
// Closes fd, after bringing what was written to the disk when sync: 0 or
// the first error.
int CloseOutputFile(int fd, bool sync);
// Makes the temporary file the target, replacing it: 0 or the error.
int PutInPlace(const std::string &target);
// Removes the temporary file and forgets its name.
void RemoveTemporary();

}  // namespace dravon::conv

#endif
