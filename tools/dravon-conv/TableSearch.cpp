#include "TableSearch.h"

#include <cerrno>
#include <vector>

#include "Diagnostics.h"
#include "System.h"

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
    const std::string env = Environment("DRAVON_TABLES");
    if (!env.empty())
        return {{env, "DRAVON_TABLES"}};
    std::vector<Place> places;
    for (const Place &place : {Place{InstalledDataDir(), "installed"},
                               Place{CommandDir(), "beside the command"}})
        if (!place.dir.empty())
            places.push_back(place);
    return places;
}

}  // namespace

bool FindDataDir(const char *tableFile, const char *tablesDir, std::string &dir)
{
    std::string looked;
    for (const Place &place : PlacesToLook(tablesDir)) {
        const std::string path = place.dir + kPathSeparator + tableFile;
        FileStatus status;
        const int error = StatusOfPath(path, status);
        if (error != ENOENT) {
            // The library opens anything fopen opens; what is no file
            // is said here, by what it is.
            if (error == 0 && status.kind != FileStatus::Regular) {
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
