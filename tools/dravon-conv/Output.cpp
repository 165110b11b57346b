#include "Output.h"

#include <cerrno>

#include "Diagnostics.h"

namespace dravon::conv {

void ComplainTemporary(const Output &output, const std::string &dir, int error)
{
    std::string why;
    if (error == EACCES || error == EPERM || error == EROFS)
        why = "directory '" + dir + "' is not writable for the temporary file: ";
    else if (error != ENOENT && error != ENOTDIR)
        why = "cannot create the temporary file in '" + dir + "': ";
    Complain(output.name, why + Reason(error));
}

}  // namespace dravon::conv
