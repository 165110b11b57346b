// Reading a conversion's data files from its data directory: a file the
// conversion needs that is absent, cannot be read or is damaged is an
// error naming it, never a silent change of output.
#ifndef DRAVON_CONVERTER_DATAFILES_H
#define DRAVON_CONVERTER_DATAFILES_H

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "converter/Conversion.h"
#include "converter/Doubtful.h"
#include "converter/PhraseIndex.h"
#include "tables/CharTbl.h"

namespace dravon::converter {

// What is wrong with a data file: a DRAVON_ERROR_DATA_* code, the file and
// what is wrong with it in words.
struct DataError {
    int32_t code;
    std::string path;
    std::string reason;
};

// Sets error and returns false, for a failed reading to return.
bool Fail(DataError &error, int32_t code, const std::string &path, std::string reason);

// Larger than any data file: what is larger is damaged.
constexpr size_t kLargestDataFile = size_t{1} << 26;

// A regular data file held open, read at offsets by the platform's own
// calls (ReadDataFile_*.cpp).
class DataFile {
  public:
    explicit DataFile(uint64_t size) : size_(size) {}
    virtual ~DataFile() = default;
    // Its size when it was opened.
    uint64_t Size() const { return size_; }
    // Reads up to n bytes from offset into to; got is how many there were
    // (fewer at the file's end).  False, with reason in words, when
    // reading fails.
    bool ReadAt(uint64_t offset, unsigned char *to, size_t n, size_t &got,
                std::string &reason) const;

  private:
    // What one read of at most n bytes at offset gives: how many it read,
    // 0 at the file's end, -1 with reason when it fails.
    virtual ptrdiff_t ReadSome(uint64_t offset, unsigned char *to, size_t n,
                               std::string &reason) const = 0;

    uint64_t size_;
};

// Opens the regular file at path.  What is no regular file (a FIFO, a
// device, a directory) is refused without waiting for a writer, and so
// are a symbolic link to nothing and a loop of links: only a name that is
// not there at all is DRAVON_ERROR_DATA_MISSING.  Null, with error set,
// when it fails.
std::unique_ptr<DataFile> OpenDataFile(const std::string &path, DataError &error);

// The whole of the regular file at path, opened as OpenDataFile opens it:
// what it holds at this moment, which the checks of its content find
// damaged when it is being rewritten.
bool ReadDataFile(const std::string &path, std::vector<unsigned char> &bytes,
                  DataError &error);

// A table file's records as the library's loader reads the file: record
// r (from 0) in its three bytes from 3 * r of text, the last perhaps
// without its separator.
struct TableRecords {
    std::vector<unsigned char> text;
    int32_t count = 0;

    const unsigned char *At(int32_t record) const { return text.data() + 3 * record; }
};

// Reads conversion's table, which holds exactly the records its layout
// has, each two bytes and a line feed (CR LF is read as LF, the last may
// lack it), and ends there or at a 0x1A after them; anything else is
// damage, said with the file's name.
bool LoadTable(const Conversion &conversion, TableRecords &records, DataError &error);

// Entries 1 to records.count of table (which starts out zero), as the
// library's loader fills them.
void FillTable(const TableRecords &records, CharTbl &table);

// Loads conversion's phrase index into a new phrases and the notes on
// its doubtful characters.  Where the index is not there, phrases stays
// null and the conversion goes character by character; an index that is
// there but cannot be read, or without its notes, is an error.
bool LoadPhrases(const Conversion &conversion, std::unique_ptr<PhraseIndex> &phrases,
                 Doubtful &doubtful, DataError &error);

}  // namespace dravon::converter

#endif
