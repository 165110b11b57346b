// What dravon-conv asks of the system, in UTF-8 and in errno's terms,
// each part in one file per platform that the build chooses: the files
// it reads and the paths (Files_*), the directory of the command
// (CommandDir_*), the console (Console_*).  The output file has its own,
// Output_*.
#ifndef DRAVON_CONV_SYSTEM_H
#define DRAVON_CONV_SYSTEM_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace dravon::conv {

// Descriptors: POSIX's, or the C runtime's on Windows, in binary mode.
constexpr int kStdin = 0;
constexpr int kStdout = 1;
constexpr int kStderr = 2;

// What a path names or a descriptor is open on.
struct FileStatus {
    enum Kind { Regular, Directory, Fifo, Other } kind;
    uint64_t size;  // of a regular file
    // Together they tell one file from another, where identified says
    // the system gave them (Windows does for files on disk only).
    bool identified;
    uint64_t device;
    uint64_t node;
};

// 0, or the errno value that says why not.  A path's status follows
// symbolic links.
int StatusOfPath(const std::string &path, FileStatus &status);
int StatusOfFile(int fd, FileStatus &status);
// Whether anything stands under the name: a file, or a link, also one to
// nothing or in a loop; false only when the name is absent.
bool NameExists(const std::string &path);

// A descriptor for reading path, or -1 with errno set.
int OpenForReading(const std::string &path);
void CloseFile(int fd);
// Up to n bytes; 0 at the end, -1 with errno set.  Retried when a signal
// interrupts it.
ptrdiff_t ReadSome(int fd, unsigned char *buffer, size_t n);
bool IsTerminal(int fd);

// Writes text, in UTF-8, to standard error: on a Windows console as its
// characters, elsewhere as the bytes they are.
void WriteError(const std::string &text);

// The separator of the directories of a path, as messages show it.
extern const char kPathSeparator;

// The directory of the running command; empty when this system cannot say.
std::string CommandDir();
// The installed data directory (share/dravon under the install prefix);
// empty where nothing is installed so, as on Windows.
std::string InstalledDataDir();
// An environment variable; empty when unset.
std::string Environment(const char *name);
// path as the library's C stdio opens it; false when this system cannot
// give it so (a Windows path that the ANSI code page cannot write).
bool LibraryPath(const std::string &path, std::string &library);
// What the places of the tables are called in --help.
extern const char *const kDataPlaces;

}  // namespace dravon::conv

#endif
