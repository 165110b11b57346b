// The installed data directory where the build placed it; this system
// gives no portable way to find the running executable.
#include "System.h"

namespace dravon::conv {

const char *const kDataPlaces =
    "the installed share/dravon, else the directory of the command";

std::string CommandDir()
{
    return {};
}

std::string InstalledDataDir()
{
    return DRAVON_INSTALL_DATA_DIR;
}

}  // namespace dravon::conv
