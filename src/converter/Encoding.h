// The encodings a converter reads and writes, and the names they go by.
#ifndef DRAVON_CONVERTER_ENCODING_H
#define DRAVON_CONVERTER_ENCODING_H

#include <cstddef>

namespace dravon::converter {

// gb2312 and gbk are read alike (GBK holds GB2312); they differ in what
// is written to them and in what is said about input labelled so.  UTF-8
// is either script: Simplified Chinese (zh_CN.UTF-8) or Traditional
// (zh_TW.UTF-8).
enum class Encoding { Gb2312, Gbk, Big5, Utf8Simplified, Utf8Traditional };

// The side of the tables an encoding is on: Simplified Chinese, or
// Traditional.
constexpr bool IsGbSide(Encoding encoding)
{
    return encoding != Encoding::Big5 && encoding != Encoding::Utf8Traditional;
}

constexpr bool IsUtf8(Encoding encoding)
{
    return encoding == Encoding::Utf8Simplified || encoding == Encoding::Utf8Traditional;
}

// The encoding a name stands for, in any case; false when it is unknown.
bool EncodingNamed(const char *name, Encoding &encoding);

// The names of one encoding per index from 0, separated by spaces, the
// canonical name first; null past the last.
const char *EncodingNames(size_t index);

}  // namespace dravon::converter

#endif
