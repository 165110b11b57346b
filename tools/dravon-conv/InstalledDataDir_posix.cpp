// The installed data directory where the build placed it; this system
// gives no portable way to find the running executable.
#include "TableSearch.h"

namespace dravon::conv {

std::string CommandDir()
{
    return {};
}

std::string InstalledDataDir()
{
    return DRAVON_INSTALL_DATA_DIR;
}

}  // namespace dravon::conv
