#include "Utf8.h"

#include <iconv.h>

namespace dravon::conv {

namespace {

const iconv_t kNone = reinterpret_cast<iconv_t>(-1);

// Opened on first use, so a run with nothing to show pays nothing; one
// for each thread, as iconv(3) keeps its state in it, closed with it.
struct Converters {
    iconv_t gb = kNone;
    iconv_t big5 = kNone;
    bool triedGb = false;
    bool triedBig5 = false;
    ~Converters()
    {
        for (iconv_t cd : {gb, big5})
            if (cd != kNone)
                iconv_close(cd);
    }
};

iconv_t Converter(Encoding encoding)
{
    static thread_local Converters converters;
    const bool isGb = IsGbSide(encoding);
    iconv_t &cd = isGb ? converters.gb : converters.big5;
    bool &tried = isGb ? converters.triedGb : converters.triedBig5;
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
