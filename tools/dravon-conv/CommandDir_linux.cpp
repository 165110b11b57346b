// The command's directory from /proc/self/exe, and the installed data
// directory relative to it, so that an install moved to another prefix
// (or staged with DESTDIR) still finds its tables.  Plain string work:
// std::filesystem would bring locale support into a command that carries
// its C++ runtime.
#include <limits.h>
#include <unistd.h>

#include "System.h"

namespace dravon::conv {

const char *const kDataPlaces =
    "the installed share/dravon, else the directory of the command";

namespace {

// The directory holding path, which is absolute and normal, as
// /proc/self/exe gives it.
std::string Parent(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

std::string CommandDir()
{
    // Asked once: the tables are looked for both in the install and
    // beside the command.
    static const std::string dir = [] {
        char exe[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
        return n <= 0 ? std::string() : Parent(std::string(exe, static_cast<size_t>(n)));
    }();
    return dir;
}

std::string InstalledDataDir()
{
    std::string dir = CommandDir();
    if (dir.empty())
        return DRAVON_INSTALL_DATA_DIR;
    // The relative path from the install's bin to its data directory:
    // "../" as often as bin lies deeper, then names.
    std::string rest = DRAVON_BIN_TO_DATA_DIR;
    while (rest.compare(0, 3, "../") == 0) {
        dir = Parent(dir);
        rest.erase(0, 3);
    }
    return (dir == "/" ? "" : dir) + "/" + rest;
}

}  // namespace dravon::conv
