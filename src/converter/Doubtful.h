// What is said of the characters with several counterparts where no
// phrase decides them (data/doubtful-*.txt): what is written and what
// else it might have been.
#ifndef DRAVON_CONVERTER_DOUBTFUL_H
#define DRAVON_CONVERTER_DOUBTFUL_H

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace dravon::converter {

class PhraseIndex;

class Doubtful {
  public:
    // Takes the bytes of a file of lines "CODE<TAB>NOTE", CODE in four hex
    // digits and NOTE in UTF-8 ("后 -> 後 (also 后)"), each code once and
    // a doubtful character of phrases; lines starting with '#' are
    // comments, and the last line is "# end: N notes", N the number of
    // notes, which an empty or cut file lacks.  False, with reason saying
    // what and where, otherwise; nothing is then noted.
    bool Read(const std::vector<unsigned char> &bytes, const PhraseIndex &phrases,
              std::string &reason);

    // The note of the character whose two bytes read as code, or null.
    const char *Note(uint16_t code) const;

  private:
    std::unordered_map<uint16_t, std::string> notes_;
};

}  // namespace dravon::converter

#endif
