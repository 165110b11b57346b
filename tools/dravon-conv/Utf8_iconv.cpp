#include "Utf8.h"

#include <iconv.h>

namespace dravon::conv {

namespace {

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

// Opened on first use, so a run with nothing to show pays nothing.
iconv_t Converter(Encoding encoding)
{
    static iconv_t gb = kNone;
    static iconv_t big5 = kNone;
    static bool triedGb = false;
    static bool triedBig5 = false;
    const bool isGb = IsGbSide(encoding);
    iconv_t &cd = isGb ? gb : big5;
    bool &tried = isGb ? triedGb : triedBig5;
    if (!tried) {
        tried = true;
        cd = iconv_open("UTF-8", isGb ? "GBK" : "CP950");
    }
    return cd;
}

}  // namespace

std::string Utf8Of(Encoding encoding, unsigned lead, unsigned trail)
{
    const iconv_t cd = Converter(encoding);
    if (cd == kNone)
        return {};
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[8];
    char *inp = in;
    char *outp = out;
    size_t inLeft = sizeof in;
    size_t outLeft = sizeof out;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == static_cast<size_t>(-1) ||
        inLeft != 0)
        return {};
    return std::string(out, static_cast<size_t>(outp - out));
}

}  // namespace dravon::conv
