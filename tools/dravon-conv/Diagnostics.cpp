#include "Diagnostics.h"

#include <cstdio>
#include <cstring>

namespace dravon::conv {

void Complain(const std::string &what, const std::string &reason)
{
    std::fprintf(stderr, "%s: %s: %s\n", kProgram, what.c_str(), reason.c_str());
}

void ComplainUsage(const std::string &message)
{
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", kProgram,
                 message.c_str(), kProgram);
}

std::string Reason(int error)
{
    return std::strerror(error);
}

}  // namespace dravon::conv
