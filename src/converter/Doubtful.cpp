#include "converter/Doubtful.h"

#include <cstring>

#include "converter/Lines.h"

namespace dravon::converter {

namespace {

int HexDigit(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

}  // namespace

bool Doubtful::Read(const std::vector<unsigned char> &bytes, std::string &reason)
{
    notes_.clear();
    const bool read = ReadLines(
        bytes, reason,
        [&](const unsigned char *line, const unsigned char *lf) -> const char * {
            unsigned code = 0;
            bool hex = lf - line > 5;
            for (size_t k = 0; hex && k < 4; ++k) {
                const int digit = HexDigit(line[k]);
                hex = digit >= 0;
                code = code << 4 | static_cast<unsigned>(digit);
            }
            if (!hex || line[4] != '\t' ||
                std::memchr(line, 0, static_cast<size_t>(lf - line)) != nullptr)
                return "expected CODE, a tab and a note";
            const auto key = static_cast<uint16_t>(code);
            if (!notes_.emplace(key, std::string(line + 5, lf)).second)
                return "a code given twice";
            return nullptr;
        });
    if (!read)
        notes_.clear();
    return read;
}

const char *Doubtful::Note(uint16_t code) const
{
    const auto it = notes_.find(code);
    return it == notes_.end() ? nullptr : it->second.c_str();
}

}  // namespace dravon::converter
