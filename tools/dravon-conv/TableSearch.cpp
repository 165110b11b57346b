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
        const std::string path = place.dir + "/" + tableFile;
        struct stat st;
        const bool there = stat(path.c_str(), &st) == 0;
        if (there || errno != ENOENT) {
            // The library opens anything fopen opens; what is no file
            // is said here, by what it is.
            if (there && !S_ISREG(st.st_mode)) {
                Complain(path, "not a regular file");
                return false;
            }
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
