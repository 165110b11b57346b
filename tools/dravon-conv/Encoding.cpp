/*
 * Turns a name in any case into an Encoding, and an Encoding back into its names. The library's
 * groups of names decide which spellings are accepted, and kKnown links the first word of a group
 * to an Encoding. Names that leave the script open or ask for Hong Kong's forms are refused before
 * that search, with the reason in refusal.
 */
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

// The canonical names are in lower case because EncodingNamed compares them with a lowered word.
constexpr Known kKnown[] = {
    {"gb2312", Encoding::Gb2312, "GB2312"},
    {"gbk", Encoding::Gbk, "GBK"},
    {"big5", Encoding::Big5, "Big5"},
    {"zh_cn.utf-8", Encoding::Utf8Simplified, "Simplified UTF-8"},
    {"zh_tw.utf-8", Encoding::Utf8Traditional, "Traditional UTF-8"},
};

// The canonical name of a group of names: its first word.
std::string FirstWord(const char *names)
{
    return std::string(names, std::strcspn(names, " "));
}

char Lower(char c)
{
    // ASCII letters only, whatever the locale; other bytes stay as they are.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string Lowered(std::string text)
{
    for (char &c : text)
        c = Lower(c);
    return text;
}

}  // namespace

Encoding EncodingNamed(const char *name, std::string &refusal)
{
    const std::string lower = Lowered(name);
    refusal.clear();
    if (lower == "utf-8" || lower == "utf8") {
        refusal = std::string("'") + name +
                  "' does not say the script: zh_CN.UTF-8 is Simplified Chinese, "
                  "zh_TW.UTF-8 Traditional";
        return Encoding::None;
    }
    // rfind from position 0 can match only at the start, so zh_HK.UTF-8 is caught as well as
    // zh_HK.
    if (lower.rfind("zh_hk", 0) == 0 || lower.rfind("zh-hk", 0) == 0 ||
        lower == "big5-hkscs") {
        refusal = std::string("'") + name +
                  "': Hong Kong's forms and Big5-HKSCS are not converted; "
                  "zh_TW.UTF-8 writes Taiwan's";
        return Encoding::None;
    }
    for (size_t k = 0; const char *names = dravon_encoding_names(k); ++k) {
        // Spaces around both the list and the name make the match a whole word: gb is not found
        // inside gbk.
        const std::string list = " " + Lowered(names) + " ";
        // A name with a space in it could otherwise match two neighbours in the list at once.
        if (lower.empty() || lower.find(' ') != std::string::npos ||
            list.find(" " + lower + " ") == std::string::npos)
            continue;
        const std::string canonical = Lowered(FirstWord(names));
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
