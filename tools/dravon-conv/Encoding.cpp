#include "Encoding.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "dravon_converter.h"

namespace dravon::conv {

namespace {

struct Known {
    const char *canonical;
    Encoding encoding;
    const char *shown;
};

constexpr Known kKnown[] = {
    {"gb2312", Encoding::Gb2312, "GB2312"},
    {"gbk", Encoding::Gbk, "GBK"},
    {"big5", Encoding::Big5, "Big5"},
};

// The canonical name of a group of names: its first word.
std::string FirstWord(const char *names)
{
    return std::string(names, std::strcspn(names, " "));
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

Encoding EncodingNamed(const char *name)
{
    std::string lower(name);
    for (char &c : lower)
        c = Lower(c);
    for (size_t k = 0; const char *names = dravon_encoding_names(k); ++k) {
        const std::string list = std::string(" ") + names + " ";
        if (lower.empty() || lower.find(' ') != std::string::npos ||
            list.find(" " + lower + " ") == std::string::npos)
            continue;
        const std::string canonical = FirstWord(names);
        for (const Known &known : kKnown)
            if (canonical == known.canonical)
                return known.encoding;
    }
    return Encoding::None;
}

const char *CanonicalName(Encoding encoding)
{
    for (const Known &known : kKnown)
        if (known.encoding == encoding)
            return known.canonical;
    return "";
}

const char *NameOf(Encoding encoding)
{
    for (const Known &known : kKnown)
        if (known.encoding == encoding)
            return known.shown;
    return "?";
}

void PrintEncodings()
{
    for (size_t k = 0; const char *names = dravon_encoding_names(k); ++k)
        std::printf("%s\n", names);
}

}  // namespace dravon::conv
