// The characters with several counterparts, for --report: what the
// default mode writes for each where no phrase decides, and what else it
// might have been (data/doubtful-*.txt).
#ifndef DRAVON_CONV_DOUBTFUL_H
#define DRAVON_CONV_DOUBTFUL_H

#include <cstdint>
#include <string>
#include <unordered_map>

namespace dravon::conv {

class Doubtful {
  public:
    // Reads lines of "CODE<TAB>MESSAGE", CODE in four hex digits and
    // MESSAGE in UTF-8 ("后 -> 後 (also 后)"); lines starting with '#' are
    // comments.  False, with error saying what and where, otherwise.
    bool Load(const char *path, std::string &error);

    // The message for the character whose two bytes read as code, or null.
    const std::string *Message(uint16_t code) const;

  private:
    std::unordered_map<uint16_t, std::string> messages_;
};

}  // namespace dravon::conv

#endif
