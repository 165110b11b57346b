// The Unicode side of a conversion with UTF-8 (data/unicode-gbk.txt and
// data/unicode-cp950.txt): the code of each character of the input's
// script, the character of each code of the output's, and what UTF-8
// output writes where the table writes the square.
#ifndef DRAVON_CONVERTER_UNICODESIDE_H
#define DRAVON_CONVERTER_UNICODESIDE_H

#include <cstdint>
#include <string>
#include <vector>

#include "converter/CodeMap.h"

namespace dravon::converter {

struct UnicodeSide {
    // By code point of the Basic Multilingual Plane, where every character
    // of GBK and code page 950 lies: the input code (lead byte high) of a
    // character of the input charset, 0 for none.  Filled for UTF-8 input.
    std::vector<uint16_t> codeOf;
    // By the code of a pair (lead byte high): the output charset's
    // character, and for an input character whose table counterpart (the
    // square, or a form the output charset chose for lack of the right
    // one) UTF-8 output does not write, what it writes instead.  0 for
    // none.  Filled for UTF-8 output.
    std::vector<uint32_t> charOf;
    std::vector<uint32_t> wide;
    // By input code, the character it is read as: for a finding's input
    // bytes.  Filled for UTF-8 input.
    std::vector<uint32_t> inputChar;
};

// Reads a file's bytes, the input's or the output's side as inputSide says.
// False, with reason saying what and where, for a malformed line, a code
// that map holds no character at, or a square without what UTF-8 writes.
bool ReadUnicodeSide(const std::vector<unsigned char> &bytes, bool inputSide,
                     const Conversion &conversion, const CodeMap &map, UnicodeSide &side,
                     std::string &reason);

}  // namespace dravon::converter

#endif
