#include "TableSearch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "Diagnostics.h"
#include "tables/LoadCharTbl.h"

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

bool HoldsRecords(const CharTbl &table)
{
    for (const auto &entry : table.entry)
        if (entry[0] != 0 || entry[1] != 0)
            return true;
    return false;
}

// Loads the file at path, which exists.
bool LoadFrom(const std::string &path, CharTbl &table)
{
    // The loader takes any file it can open, a directory included; look at
    // what is there first, to say what is wrong with it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Complain(path, Reason(errno));
        return false;
    }
    struct stat st;
    const bool regular = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    close(fd);
    if (!regular) {
        Complain(path, "not a regular file");
        return false;
    }
    if (LoadCharTbl(path.c_str(), table) == 0) {
        Complain(path, Reason(errno));
        return false;
    }
    // An empty table would convert nothing and say nothing.
    if (!HoldsRecords(table)) {
        Complain(path, "the table file holds no records");
        return false;
    }
    return true;
}

}  // namespace

bool FindDataFile(const char *fileName, const char *kind, const char *tablesDir,
                  std::string &path)
{
    const std::vector<Place> places = PlacesToLook(tablesDir);
    std::string looked;
    for (const Place &place : places) {
        path = place.dir + "/" + fileName;
        struct stat st;
        if (stat(path.c_str(), &st) == 0 || errno != ENOENT)
            return true;
        if (!looked.empty())
            looked += ", ";
        looked += place.dir + " (" + place.why + ")";
    }
    Complain(fileName, std::string("no such ") + kind + "; looked in " + looked);
    return false;
}

bool LoadTable(const char *fileName, const char *tablesDir, CharTbl &table)
{
    std::string path;
    return FindDataFile(fileName, "table file", tablesDir, path) && LoadFrom(path, table);
}

}  // namespace dravon::conv
