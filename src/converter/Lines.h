// The lines of a data file in text form: each ends with a line feed, and
// those starting with '#' are comments.
#ifndef DRAVON_CONVERTER_LINES_H
#define DRAVON_CONVERTER_LINES_H

#include <cstring>
#include <string>
#include <vector>

namespace dravon::converter {

// Calls read(line, end) for each line of bytes that is no comment, end
// at its line feed; read returns null, or what is wrong with the line.
// False, with reason saying what and on which line, at the first that is
// wrong or a last line without its line feed.
template <typename Read>
bool ReadLines(const std::vector<unsigned char> &bytes, std::string &reason, Read read)
{
    const unsigned char *p = bytes.data();
    const unsigned char *const end = p + bytes.size();
    for (size_t number = 1; p < end; ++number) {
        const auto *lf = static_cast<const unsigned char *>(
            std::memchr(p, '\n', static_cast<size_t>(end - p)));
        const char *wrong = lf == nullptr ? "no line feed at the end"
                            : *p == '#'   ? nullptr
                                          : read(p, lf);
        if (wrong != nullptr) {
            reason = "line " + std::to_string(number) + ": " + wrong;
            return false;
        }
        p = lf + 1;
    }
    return true;
}

}  // namespace dravon::converter

#endif
