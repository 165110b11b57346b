/*
 * Reads the table and phrase data from the data directory and checks them before anything is
 * converted with them. Files are opened under a size limit, read in a loop that accepts short
 * reads, and then checked for form. A failure fills a DataError with code, path and words and
 * comes back as false, which callers pass straight on. The one absence that counts as success is
 * that of the phrase index.
 */
#include "converter/DataFiles.h"

#include <cstring>

#include "dravon_converter.h"

namespace dravon::converter {

namespace {

constexpr unsigned char kCr = 0x0D;
constexpr unsigned char kLf = 0x0A;
constexpr unsigned char kEndMark = 0x1A;

// n's digits in groups of three, as "23,940".
std::string Grouped(size_t n)
{
    std::string digits = std::to_string(n);
    // Working from the right keeps the positions still to come valid: 1234567 becomes 1234,567 and
    // then 1,234,567.
    for (size_t k = digits.size(); k > 3; k -= 3)
        digits.insert(k - 3, ",");
    return digits;
}

// Where byte first stands among the first n of bytes; n where it does
// not.
size_t Find(const std::vector<unsigned char> &bytes, size_t n, unsigned char byte)
{
    // An empty vector may give a null data pointer, which memchr must not be handed even for a
    // length of 0.
    const void *at = n > 0 ? std::memchr(bytes.data(), byte, n) : nullptr;
    return at != nullptr ? static_cast<size_t>(static_cast<const unsigned char *>(at) -
                                               bytes.data())
                         : n;
}

std::string Records(size_t n)
{
    return n == 0 ? "no records" : Grouped(n) + (n == 1 ? " record" : " records");
}

// The file at path opened, unless it is larger than any data file.
std::unique_ptr<DataFile> OpenWithin(const std::string &path, DataError &error)
{
    std::unique_ptr<DataFile> file = OpenDataFile(path, error);
    // Checked on the size alone, before a buffer of that size is allocated.
    if (file != nullptr && file->Size() > kLargestDataFile) {
        Fail(error, DRAVON_ERROR_DATA_DAMAGED, path, "larger than any data file");
        return nullptr;
    }
    return file;
}

}  // namespace

bool DataFile::ReadAt(uint64_t offset, unsigned char *to, size_t n, size_t &got,
                      std::string &reason) const
{
    // One read may give fewer bytes than asked for, so the loop goes on until n bytes are there or
    // a read gives 0. When a read fails, got still tells how many bytes came before it.
    for (got = 0; got < n;) {
        const ptrdiff_t r = ReadSome(offset + got, to + got, n - got, reason);
        if (r < 0)
            return false;
        if (r == 0)
            break;
        got += static_cast<size_t>(r);
    }
    return true;
}

bool Fail(DataError &error, int32_t code, const std::string &path, std::string reason)
{
    error = DataError{code, path, std::move(reason)};
    return false;
}

bool ReadDataFile(const std::string &path, std::vector<unsigned char> &bytes,
                  DataError &error)
{
    const std::unique_ptr<DataFile> file = OpenWithin(path, error);
    if (file == nullptr)
        return false;
    bytes.resize(static_cast<size_t>(file->Size()));
    size_t got = 0;
    std::string reason;
    if (!file->ReadAt(0, bytes.data(), bytes.size(), got, reason))
        return Fail(error, DRAVON_ERROR_DATA_READ, path, reason);
    // A file that shrank after it was opened gives fewer bytes than its size said; the unused
    // zeros are cut off so that they don't pass for content.
    bytes.resize(got);
    return true;
}

bool LoadTable(const Conversion &conversion, TableRecords &records, DataError &error)
{
    const std::string path = conversion.PathOf(conversion.tableFile);
    std::vector<unsigned char> &text = records.text;
    if (!ReadDataFile(path, text, error))
        return false;
    const auto damaged = [&](const std::string &reason) {
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED, path, reason);
    };
    // The loader reads up to a 0x1A, CR LF as LF.
    const size_t markAt = Find(text, text.size(), kEndMark);
    // Bytes behind the mark: with the 0x1A at offset 10 of 15 bytes, 4 remain.
    const size_t after = markAt < text.size() ? text.size() - markAt - 1 : 0;
    size_t n = markAt;
    if (Find(text, n, kCr) < n) {
        // Closes the gaps in place, which works because to never passes from. A CR goes only when
        // a LF follows directly; a lone CR, or one as the last byte, stays and is left to the
        // checks below.
        size_t to = 0;
        for (size_t from = 0; from < n; ++from)
            if (text[from] != kCr || from + 1 == n || text[from + 1] != kLf)
                text[to++] = text[from];
        n = to;
    }
    text.resize(n);

    const auto need = static_cast<size_t>(conversion.tableRecords);
    // For a layout of 2 records, 6 bytes or 5 are accepted. In the message, 7 bytes still count as
    // 2 records and 8 as 3.
    if (n != 3 * need && n != 3 * need - 1) {
        // As the loader counts them: a last record may lack its
        // separator, a lone last byte is dropped.
        const std::string held = "holds " + Records((n + 1) / 3);
        const std::string cut =
            after > 0 ? " before a 0x1A at byte " + Grouped(markAt + 1) : "";
        return damaged(held + cut + " where its layout needs " + Grouped(need));
    }
    // The bound leaves out a missing last separator: with 5 bytes only the one at offset 2 is
    // looked at.
    for (size_t r = 0; 3 * r + 2 < n; ++r)
        if (text[3 * r + 2] != kLf)
            return damaged("record " + Grouped(r + 1) + " does not end in a line feed");
    // Comes last, so that a mark which cuts the records short is reported as too few records and
    // not as bytes after the end.
    if (after > 0)
        return damaged("holds bytes after the 0x1A at byte " + Grouped(markAt + 1) +
                       " that ends its records");
    records.count = conversion.tableRecords;
    return true;
}

void FillTable(const TableRecords &records, CharTbl &table)
{
    // Record 0 goes to entry 1, and entry 0 is left untouched.
    for (int32_t r = 0; r < records.count; ++r)
        std::memcpy(table.entry[r + 1], records.At(r), 2);
}

bool LoadPhrases(const Conversion &conversion, std::unique_ptr<PhraseIndex> &phrases,
                 Doubtful &doubtful, DataError &error)
{
    const std::string index = conversion.PathOf(conversion.phraseFile);
    std::unique_ptr<DataFile> file = OpenWithin(index, error);
    // Only a missing index counts as success. One that is too large or can't be opened fails, and
    // so does a missing notes file further down.
    if (file == nullptr)
        return error.code == DRAVON_ERROR_DATA_MISSING;
    phrases = std::make_unique<PhraseIndex>();
    std::string reason;
    if (!phrases->Open(std::move(file), reason))
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED, index, reason);
    std::vector<unsigned char> bytes;
    const std::string path = conversion.PathOf(conversion.doubtfulFile);
    if (!ReadDataFile(path, bytes, error))
        return false;
    // The notes are checked against the index, so it has to be open by now.
    if (!doubtful.Read(bytes, *phrases, reason))
        return Fail(error, DRAVON_ERROR_DATA_DAMAGED, path, reason);
    return true;
}

}  // namespace dravon::converter
