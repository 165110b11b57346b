// The installed data directory, found from where this executable lies, so
// that an install moved to another prefix (or staged with DESTDIR) still
// finds its tables.
#include <limits.h>
#include <unistd.h>

#include <filesystem>

#include "TableSearch.h"

namespace dravon::conv {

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
