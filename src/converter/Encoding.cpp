/*
 * Keeps every encoding name in one constant table that is read both ways: a name is searched for
 * in each row's word list to find its encoding, and an index gives back that row's whole list.
 * Counting the index up from 0 until null comes back goes through all rows.
 */
#include "converter/Encoding.h"

#include <iterator>

namespace dravon::converter {

namespace {

struct Names {
    Encoding encoding;
    const char *names;
};

constexpr Names kNames[] = {
    {Encoding::Gb2312, "gb2312 euc-cn gb zh_CN.GB2312"},
    {Encoding::Gbk, "gbk cp936 zh_CN.GBK"},
    {Encoding::Big5, "big5 big-5 cp950 zh_TW.Big5"},
    {Encoding::Utf8Simplified, "zh_CN.UTF-8 zh_CN.utf8 zh-Hans"},
    {Encoding::Utf8Traditional, "zh_TW.UTF-8 zh_TW.utf8 zh-Hant"},
};

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether name, in any case, is one of the space-separated words of list.
bool Listed(const char *name, const char *list)
{
    for (const char *word = list; *word != '\0';) {
        const char *n = name;
        const char *w = word;
        while (*n != '\0' && *w != '\0' && *w != ' ' && Lower(*n) == Lower(*w)) {
            ++n;
            ++w;
        }
        // A match needs both to end together: "gb" stops at the '2' of "gb2312", fails there, and
        // matches two words later at "gb" itself.
        if (*n == '\0' && (*w == '\0' || *w == ' '))
            return true;
        while (*w != '\0' && *w != ' ')
            ++w;
        word = *w == ' ' ? w + 1 : w;
    }
    return false;
}

}  // namespace

bool EncodingNamed(const char *name, Encoding &encoding)
{
    if (*name == '\0')
        return false;
    for (const Names &names : kNames) {
        if (Listed(name, names.names)) {
            encoding = names.encoding;
            return true;
        }
    }
    return false;
}

const char *EncodingNames(size_t index)
{
    return index < std::size(kNames) ? kNames[index].names : nullptr;
}

}  // namespace dravon::converter
