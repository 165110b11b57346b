#include "TableSearch.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Diagnostics.h"

namespace dravon::conv {

namespace {

struct Place {
    std::string dir;
    const char *why;
};

std::vector<Place> PlacesToLook(const char *tablesDir)
{
    if (tablesDir != nullptr)
        return {{tablesDir, "--tables"}};
    const char *env = std::getenv("DRAVON_TABLES");
    if (env != nullptr && *env != '\0')
        return {{env, "DRAVON_TABLES"}};
    std::vector<Place> places{{InstalledDataDir(), "installed"}};
    const std::string beside = CommandDir();
    if (!beside.empty())
        places.push_back({beside, "beside the command"});
    return places;
}

}  // namespace

bool FindDataDir(const char *tableFile, const char *tablesDir, std::string &dir)
{
    std::string looked;
    for (const Place &place : PlacesToLook(tablesDir)) {
        // Whatever stands under the name, a link to nothing or a FIFO as
        // well as the file: the library says what is wrong with it.
        struct stat st;
        if (lstat((place.dir + "/" + tableFile).c_str(), &st) == 0 || errno != ENOENT) {
            dir = place.dir;
            return true;
        }
        if (!looked.empty())
            looked += ", ";
        looked += place.dir + " (" + place.why + ")";
    }
    Complain(tableFile, "no such table file; looked in " + looked);
    return false;
}

}  // namespace dravon::conv
