// The encodings a converter reads and writes, and the names they go by.
#ifndef DRAVON_CONVERTER_ENCODING_H
#define DRAVON_CONVERTER_ENCODING_H

#include <cstddef>

namespace dravon::converter {

// gb2312 and gbk are read alike (GBK holds GB2312); they differ in what
// is written to them and in what is said about input labelled so.
enum class Encoding { Gb2312, Gbk, Big5 };

// The side of the tables an encoding is on.
constexpr bool IsGbSide(Encoding encoding)
{
    return encoding != Encoding::Big5;
}

// The encoding a name stands for, in any case; false when it is unknown.
bool EncodingNamed(const char *name, Encoding &encoding);

// The names of one encoding per index from 0, separated by spaces, the
// canonical name first; null past the last.
const char *EncodingNames(size_t index);

}  // namespace dravon::converter

#endif
