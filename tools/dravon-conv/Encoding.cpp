#include "Encoding.h"

#include <strings.h>

#include <cstdio>
#include <iterator>

namespace dravon::conv {

namespace {

struct Alias {
    const char *name;
    Encoding encoding;
};

// Canonical names first; -l prints them in this order.
constexpr Alias kAliases[] = {
    {"gb2312", Encoding::Gb2312}, {"euc-cn", Encoding::Gb2312}, {"gb", Encoding::Gb2312},
    {"gbk", Encoding::Gbk},       {"cp936", Encoding::Gbk},     {"big5", Encoding::Big5},
    {"big-5", Encoding::Big5},    {"cp950", Encoding::Big5},
};

}  // namespace

Encoding EncodingNamed(const char *name)
{
    for (const Alias &alias : kAliases)
        if (strcasecmp(name, alias.name) == 0)
            return alias.encoding;
    return Encoding::None;
}

const char *NameOf(Encoding encoding)
{
    switch (encoding) {
    case Encoding::Gb2312: return "GB2312";
    case Encoding::Gbk: return "GBK";
    case Encoding::Big5: return "Big5";
    case Encoding::None: break;
    }
    return "?";
}

void PrintEncodings()
{
    for (size_t k = 0; k < std::size(kAliases); ++k) {
        const bool last = k + 1 == std::size(kAliases) ||
                          kAliases[k + 1].encoding != kAliases[k].encoding;
        std::printf("%s%c", kAliases[k].name, last ? '\n' : ' ');
    }
}

}  // namespace dravon::conv
