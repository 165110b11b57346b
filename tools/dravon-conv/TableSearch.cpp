#include "TableSearch.h"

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
        // Whatever stands under the name, a link to nothing or a FIFO as
        // well as the file: the library says what is wrong with it.
        if (NameExists(place.dir + kPathSeparator + tableFile)) {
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
