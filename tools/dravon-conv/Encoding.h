// The encodings dravon-conv reads and writes, as the library names them,
// and what its messages call them.
#ifndef DRAVON_CONV_ENCODING_H
#define DRAVON_CONV_ENCODING_H

namespace dravon::conv {

// gb2312 and gbk are read alike (GBK holds GB2312); they differ in what
// -t writes and in what a run says about its input.
enum class Encoding { None, Gb2312, Gbk, Big5 };

// The side of the two tables an encoding is on.
inline bool IsGbSide(Encoding encoding)
{
    return encoding == Encoding::Gb2312 || encoding == Encoding::Gbk;
}

// The encoding a name stands for, case aside; None when it is unknown.
Encoding EncodingNamed(const char *name);

// The canonical name, which the library takes: "gb2312", "gbk", "big5".
const char *CanonicalName(Encoding encoding);

// The name messages use: "GB2312", "GBK", "Big5".
const char *NameOf(Encoding encoding);

// One line per encoding, its canonical name first, for -l.
void PrintEncodings();

}  // namespace dravon::conv

#endif
