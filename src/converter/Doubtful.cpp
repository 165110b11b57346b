#include "converter/Doubtful.h"

#include <cstring>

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
    const unsigned char *p = bytes.data();
    const unsigned char *const end = p + bytes.size();
    for (size_t number = 1; p < end; ++number) {
        const auto *lf = static_cast<const unsigned char *>(
            std::memchr(p, '\n', static_cast<size_t>(end - p)));
        auto fail = [&](const char *what) {
            reason = "line " + std::to_string(number) + ": " + what;
            notes_.clear();
            return false;
        };
        if (lf == nullptr)
            return fail("no line feed at the end");
        const unsigned char *const line = p;
        p = lf + 1;
        if (line[0] == '#')
            continue;
        unsigned code = 0;
        bool hex = lf - line > 5;
        for (size_t k = 0; hex && k < 4; ++k) {
            const int digit = HexDigit(line[k]);
            hex = digit >= 0;
            code = code << 4 | static_cast<unsigned>(digit);
        }
        if (!hex || line[4] != '\t' ||
            std::memchr(line, 0, static_cast<size_t>(lf - line)) != nullptr)
            return fail("expected CODE, a tab and a note");
        const auto key = static_cast<uint16_t>(code);
        if (!notes_.emplace(key, std::string(line + 5, lf)).second)
            return fail("a code given twice");
    }
    return true;
}

const char *Doubtful::Note(uint16_t code) const
{
    const auto it = notes_.find(code);
    return it == notes_.end() ? nullptr : it->second.c_str();
}

}  // namespace dravon::converter
