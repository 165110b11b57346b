// The OEM code page that a Windows compatibility layer derives from a POSIX
// locale name, for systems that have no GetLocaleInfoA.
#ifndef DRAVON_LOCALECODEPAGE_H
#define DRAVON_LOCALECODEPAGE_H

namespace dravon {

// "936" for Chinese as used in mainland China and Singapore (zh, zh_CN,
// zh_SG with any codeset or modifier), "950" for zh_TW, zh_HK and zh_MO,
// "437" for anything else, a null or an empty name included.
const char *LocaleCodePage(const char *locale);

// The system default locale: the first non-empty of LC_ALL, LC_CTYPE and
// LANG, or null.
const char *SystemLocale();

}  // namespace dravon

#endif
