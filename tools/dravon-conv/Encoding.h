// The encodings dravon-conv reads and writes, as the library names them,
// and what its messages call them.
#ifndef DRAVON_CONV_ENCODING_H
#define DRAVON_CONV_ENCODING_H

#include <string>

namespace dravon::conv {

// gb2312 and gbk are read alike (GBK holds GB2312); they differ in what
// -t writes and in what a run says about its input.  UTF-8 is either
// script.
enum class Encoding { None, Gb2312, Gbk, Big5, Utf8Simplified, Utf8Traditional };

// The side of the two tables an encoding is on: Simplified Chinese.
inline bool IsGbSide(Encoding encoding)
{
    return encoding == Encoding::Gb2312 || encoding == Encoding::Gbk ||
           encoding == Encoding::Utf8Simplified;
}

inline bool IsUtf8(Encoding encoding)
{
    return encoding == Encoding::Utf8Simplified || encoding == Encoding::Utf8Traditional;
}

// The encoding a name stands for, case aside; None when it is unknown, and
// then, in refusal, why when the name is one dravon knows of but does not
// convert (UTF-8 without a script, Hong Kong's forms).
Encoding EncodingNamed(const char *name, std::string &refusal);

// The canonical name, which the library takes: "gb2312", "gbk", "big5",
// "zh_CN.UTF-8", "zh_TW.UTF-8".
const char *CanonicalName(Encoding encoding);

// The name messages use: "GB2312", "GBK", "Big5", "Simplified UTF-8",
// "Traditional UTF-8".
const char *NameOf(Encoding encoding);

// One line per encoding, its canonical name first, for -l.
void PrintEncodings();

}  // namespace dravon::conv

#endif
