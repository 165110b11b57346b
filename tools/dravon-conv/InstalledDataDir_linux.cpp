// The installed data directory, found from where this executable lies, so
// that an install moved to another prefix (or staged with DESTDIR) still
// finds its tables.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "TableSearch.h"

namespace dravon::conv {

std::string InstalledDataDir()
{
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0)
        return DRAVON_INSTALL_DATA_DIR;
    exe[n] = '\0';
    const std::filesystem::path exeDir = std::filesystem::path(exe).parent_path();
    // Run from the build tree, it has no installed data beside it.
    char built[PATH_MAX];
    if (realpath(DRAVON_BUILD_RUNTIME_DIR, built) != nullptr && exeDir == built)
        return {};
    return (exeDir / DRAVON_BIN_TO_DATA_DIR).lexically_normal().string();
}

}  // namespace dravon::conv
