// Standard error as bytes: the report's characters in UTF-8.
#include <cstdio>

#include "System.h"

namespace dravon::conv {

void WriteError(const std::string &text)
{
    std::fwrite(text.data(), 1, text.size(), stderr);
}

}  // namespace dravon::conv
