#include "converter/DataFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "dravon_converter.h"
#include "tables/LoadCharTbl.h"

namespace dravon::converter {

namespace {

// Larger than any data file: what reads on and on (a device, a pipe) is
// not one.
constexpr size_t kLargest = size_t{1} << 26;

bool Fail(DataError &error, int32_t code, const std::string &path, std::string reason)
{
    error = DataError{code, path, std::move(reason)};
    return false;
}

// The code for a file that could not be opened, as errno says why.
int32_t OpenError(int number)
{
    return number == ENOENT ? DRAVON_ERROR_DATA_MISSING : DRAVON_ERROR_DATA_READ;
}

bool HoldsRecords(const CharTbl &table)
{
    for (const auto &entry : table.entry)
        if (entry[0] != 0 || entry[1] != 0)
            return true;
    return false;
}

}  // namespace

bool ReadDataFile(const std::string &path, std::vector<unsigned char> &bytes,
                  DataError &error)
{
    std::FILE *f = std::fopen(path.c_str(), "rb");
    if (f == nullptr)
        return Fail(error, OpenError(errno), path, std::strerror(errno));
    // In pieces to the end, each as large as the file seems to have left:
    // a size asked of the file ahead is only a guess for some of what
    // fopen opens, and a read error shows at the first piece.
    size_t size = 0;
    size_t want = size_t{1} << 16;
    bytes.resize(want);
    for (;;) {
        size += std::fread(bytes.data() + size, 1, want - size, f);
        if (size < want || want > kLargest)
            break;
        long end = -1;
        if (std::fseek(f, 0, SEEK_END) == 0)
            end = std::ftell(f);
        if (end < 0 || std::fseek(f, static_cast<long>(size), SEEK_SET) != 0) {
            std::clearerr(f);
            end = 0;
        }
        want = std::min(std::max(2 * want, static_cast<size_t>(end) + 1), kLargest + 1);
        bytes.resize(want);
    }
    const int number = errno;
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    bytes.resize(size);
    if (failed)
        return Fail(error, DRAVON_ERROR_DATA_READ, path, std::strerror(number));
    if (size > kLargest)
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED, path, "larger than any data file");
    return true;
}

bool LoadTable(const Conversion &conversion, CharTbl &table, DataError &error)
{
    const std::string path = conversion.PathOf(conversion.tableFile);
    if (LoadCharTbl(path.c_str(), table) == 0)
        return Fail(error, OpenError(errno), path, std::strerror(errno));
    if (HoldsRecords(table))
        return true;
    // The loader ends a file at a read error as at its end: say which it
    // was.
    std::vector<unsigned char> bytes;
    if (!ReadDataFile(path, bytes, error))
        return false;
    return Fail(error, DRAVON_ERROR_DATA_DAMAGED, path,
                "the table file holds no records");
}

bool LoadPhrases(const Conversion &conversion, PhraseIndex &phrases, Doubtful &doubtful,
                 DataError &error)
{
    std::vector<unsigned char> bytes;
    if (!ReadDataFile(conversion.PathOf(conversion.phraseFile), bytes, error))
        return error.code == DRAVON_ERROR_DATA_MISSING;
    std::string reason;
    if (!phrases.Read(std::move(bytes), reason))
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED,
                    conversion.PathOf(conversion.phraseFile), reason);
    const std::string path = conversion.PathOf(conversion.doubtfulFile);
    if (!ReadDataFile(path, bytes, error))
        return false;
    if (!doubtful.Read(bytes, reason))
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED, path, reason);
    return true;
}

}  // namespace dravon::converter
