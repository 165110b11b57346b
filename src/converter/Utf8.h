// UTF-8, read and written a character at a time: the one reader of the
// converter, for the UTF-8 stream and the label check alike.
#ifndef DRAVON_CONVERTER_UTF8_H
#define DRAVON_CONVERTER_UTF8_H

#include <cstddef>
#include <cstdint>

namespace dravon::converter {

// The UTF-8 sequence at p, by the Unicode Standard's maximal subparts:
// its length with *c its character; minus the length of the longest
// start of a sequence there, at least a byte, that is no sequence; or 0
// for the start of a sequence cut by end.
inline int Utf8Sequence(const unsigned char *p, const unsigned char *end, uint32_t &c)
{
    const unsigned b = *p;
    int length;
    unsigned low = 0x80, high = 0xBF;
    if (b < 0xC2)
        return -1;
    if (b < 0xE0) {
        length = 2;
    } else if (b < 0xF0) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : low;    // overlong
        high = b == 0xED ? 0x9F : high;  // surrogates
    } else if (b < 0xF5) {
        length = 4;
        low = b == 0xF0 ? 0x90 : low;    // overlong
        high = b == 0xF4 ? 0x8F : high;  // past U+10FFFF
    } else {
        return -1;
    }
    c = b & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        if (p + k == end)
            return 0;
        const unsigned t = p[k];
        if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF))
            return -k;
        c = c << 6 | (t & 0x3F);
    }
    return length;
}

// Writes c in UTF-8 at out (room for four bytes); returns its length.
inline size_t EncodeUtf8(uint32_t c, unsigned char *out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | c >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | c >> 12);
        out[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | c >> 18);
    out[1] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

}  // namespace dravon::converter

#endif
