// What the converter's tests share: data directories made for a case, the
// fixture phrases, and the letters they are written in.
#ifndef DRAVON_TESTS_CONVERTER_SUPPORT_H
#define DRAVON_TESTS_CONVERTER_SUPPORT_H

#include <string>
#include <vector>

#include "ConverterDriver.h"
#include "ConverterModel.h"
#include "dravon_converter.h"
#include "tables/CharTbl.h"

namespace dravon::test {

using model::Bytes;

// A directory of its own under the system's temporary directory, removed
// with everything in it at the end of the test.
class DataDir {
  public:
    DataDir();
    ~DataDir();
    DataDir(const DataDir &) = delete;
    DataDir &operator=(const DataDir &) = delete;

    const std::string &Path() const { return path_; }
    std::string PathOf(const std::string &name) const { return path_ + "/" + name; }

    void Write(const std::string &name, const Bytes &bytes) const;
    // Records 1 to records of table, each its two bytes and a line feed.
    void WriteTable(const std::string &name, const CharTbl &table, int32_t records) const;
    // The fixture phrases and notes for both directions.
    void AddPhrases() const;

  private:
    std::string path_;
};

// Opens a converter on dir and expects code, with the data file name (in
// dir; "" for none) and reason; a converter whose opening failed converts
// nothing.
void ExpectOpening(const DataDir &dir, const char *from, const char *to, uint32_t flags,
                   int32_t code, const std::string &name, const std::string &reason);

// The bytes of a file.
Bytes ReadFile(const std::string &path);

// The fixture phrase data (tests/fixtures) as the model reads it.
const model::PhraseSet &FixturePhrases();

// Letters a..z and A..Z as the fixture's two-byte characters.
Bytes Letters(const std::string &letters);

}  // namespace dravon::test

#endif
