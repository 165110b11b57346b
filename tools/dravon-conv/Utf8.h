// Characters of the input shown in UTF-8, for messages.
#ifndef DRAVON_CONV_UTF8_H
#define DRAVON_CONV_UTF8_H

#include <string>

#include "Encoding.h"

namespace dravon::conv {

// The two-byte character lead, trail of encoding's side in UTF-8, through
// the C library's iconv; empty when the system cannot say.
std::string Utf8Of(Encoding encoding, unsigned lead, unsigned trail);

}  // namespace dravon::conv

#endif
