/*
 * Picks the locale name from the environment and maps its language and territory to code-page
 * text.
 */
#include "frame/LocaleCodePage.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace dravon {

const char *LocaleCodePage(const char *locale)
{
    if (locale == nullptr || std::strncmp(locale, "zh", 2) != 0)
        return "437";
    const char *rest = locale + 2;
    if (*rest == '\0' || *rest == '.' || *rest == '@')
        return "936";
    // A longer language code such as zho passes the prefix test above and ends here.
    if (*rest != '_')
        return "437";
    ++rest;
    // Stops before codeset or modifier: zh_TW.UTF-8 leaves TW, giving 950; zh_TWN has length 3,
    // giving 437.
    const size_t territoryLen = std::strcspn(rest, ".@");
    auto is = [&](const char *territory) {
        return territoryLen == 2 && std::strncmp(rest, territory, 2) == 0;
    };
    if (is("CN") || is("SG"))
        return "936";
    if (is("TW") || is("HK") || is("MO"))
        return "950";
    return "437";
}

const char *SystemLocale()
{
    for (const char *name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char *value = std::getenv(name);
        if (value != nullptr && *value != '\0')
            return value;
    }
    return nullptr;
}

}  // namespace dravon
