// The command's directory from /proc/self/exe, and the installed data
// directory relative to it, so that an install moved to another prefix
// (or staged with DESTDIR) still finds its tables.
#include <limits.h>
#include <unistd.h>

#include <filesystem>

#include "System.h"

namespace dravon::conv {

const char *const kDataPlaces =
    "the installed share/dravon, else the directory of the command";

std::string CommandDir()
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return {};
    exe[n] = '\0';
    return std::filesystem::path(exe).parent_path().string();
}

std::string InstalledDataDir()
{
    const std::string dir = CommandDir();
    if (dir.empty())
        return DRAVON_INSTALL_DATA_DIR;
    return (std::filesystem::path(dir) / DRAVON_BIN_TO_DATA_DIR)
        .lexically_normal()
        .string();
}

}  // namespace dravon::conv
