// What the Windows files of dravon-conv share: UTF-8 inside, UTF-16 at
// the system's edge, and errno's terms for the system's errors.
#ifndef DRAVON_CONV_WIDE_WIN32_H
#define DRAVON_CONV_WIDE_WIN32_H

#include <string>

namespace dravon::conv {

std::wstring Widen(const std::string &utf8);
std::string Narrow(const std::wstring &wide);

// The errno value closest to a GetLastError() code, for strerror's words.
int ErrnoOf(unsigned long error);

}  // namespace dravon::conv

#endif
