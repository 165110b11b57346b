// What the converter's tests share: data directories made for a case,
// conversions through the public interface in given pieces, and the
// letters the fixture phrases are written in.
#ifndef DRAVON_TESTS_CONVERTER_SUPPORT_H
#define DRAVON_TESTS_CONVERTER_SUPPORT_H

#include <string>
#include <vector>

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

// The bytes of a file.
Bytes ReadFile(const std::string &path);

// The fixture phrase data (tests/fixtures) as the model reads it.
const model::PhraseSet &FixturePhrases();

// Letters a..z and A..Z as the fixture's two-byte characters.
Bytes Letters(const std::string &letters);

// What a conversion through the public interface gave.
struct Converted {
    int32_t code;  // the first error, or DRAVON_OK
    Bytes output;
    std::vector<model::Finding> findings;
    dravon_counts counts;
};

// in through converter in pieces that end at each of cuts (in order, each
// at most in's size), then the end of the stream, asking for the findings
// of mask; each piece's output in a heap block of exactly the room
// dravon_max_output states, so that a sanitizer sees a write past it.
Converted ConvertInPieces(dravon_converter *converter, const Bytes &in,
                          const std::vector<size_t> &cuts, uint32_t mask = ~0u);

// The model's result in the same shape.
Converted FromModel(const model::Converted &converted);

}  // namespace dravon::test

#endif
