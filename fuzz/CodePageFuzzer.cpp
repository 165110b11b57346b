// The code-page text: ReadCodePage and LocaleCodePage on arbitrary bytes,
// each in a buffer of exactly its size, against plain models.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "frame/IsGbSystem.h"
#include "frame/LocaleCodePage.h"

using namespace dravon;
using namespace dravon::fuzz;

namespace {

// atoi within the first size bytes or up to the terminator, saturating.
int32_t ModelRead(const unsigned char *text, size_t size)
{
    size_t i = 0;
    while (i < size && (text[i] == ' ' || (text[i] >= 0x09 && text[i] <= 0x0D)))
        ++i;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i)
        value = std::min<int64_t>(value * 10 + (text[i] - '0'), int64_t{1} << 31);
    if (negative)
        return static_cast<int32_t>(-value);
    return static_cast<int32_t>(std::min<int64_t>(value, INT32_MAX));
}

// zh with territory CN, SG or none is 936; TW, HK, MO are 950.
std::string ModelLocale(const std::string &locale)
{
    const size_t languageEnd = locale.find_first_of("_.@");
    if (locale.substr(0, languageEnd) != "zh")
        return "437";
    if (languageEnd == std::string::npos || locale[languageEnd] != '_')
        return "936";
    const std::string territory = locale.substr(
        languageEnd + 1, locale.find_first_of(".@", languageEnd + 1) - (languageEnd + 1));
    if (territory == "CN" || territory == "SG")
        return "936";
    if (territory == "TW" || territory == "HK" || territory == "MO")
        return "950";
    return "437";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // No terminator: the bound alone stops the reading.
    {
        std::unique_ptr<char[]> text(new char[size]);
        if (size != 0)
            std::memcpy(text.get(), data, size);
        Check(ReadCodePage(text.get(), size) == ModelRead(data, size),
              "ReadCodePage differs from the model within its bound");
    }
    // Up to the first NUL: the terminator stops it, whatever the bound.
    const auto *nul = static_cast<const uint8_t *>(std::memchr(data, 0, size));
    const size_t n = nul != nullptr ? static_cast<size_t>(nul - data) : size;
    std::unique_ptr<char[]> text(new char[n + 1]);
    std::memcpy(text.get(), data, n);
    text[n] = 0;
    for (size_t bound : {kCodePageTextSize, size_t{SIZE_MAX}}) {
        Check(ReadCodePage(text.get(), bound) == ModelRead(data, std::min(n, bound)),
              "ReadCodePage differs from the model up to the terminator");
    }
    Check(LocaleCodePage(text.get()) == ModelLocale(std::string(text.get(), n)),
          "LocaleCodePage differs from the model");
    return 0;
}
