// The reference model of UTF-8 on either side of the default mode, over
// the model of the default mode (ConverterModel.h): the whole input
// decoded at once, with its own decoding and encoding of UTF-8.
#ifndef DRAVON_UTF8MODEL_H
#define DRAVON_UTF8MODEL_H

#include <cstdint>
#include <map>

#include "ConverterModel.h"

namespace dravon::model {

// The Unicode sides as their files say them: the character of each code
// of the input charset and what UTF-8 output writes in place of its
// table counterpart (wide), and the character of each code of the output
// charset.
struct UnicodeSides {
    std::map<unsigned, uint32_t> input;
    std::map<unsigned, uint32_t> wide;
    std::map<unsigned, uint32_t> output;
};

// The default mode from from to to (utf8In, utf8Out: that side is UTF-8;
// from and to the legacy encodings the conversion reads and writes):
//   - UTF-8 input is read a sequence at a time, by the Unicode Standard's
//     maximal subparts where it is none; each character the input side
//     names is its lowest code, each other character (and each part that
//     is no UTF-8) a byte no legacy encoding takes for a character, so
//     that the default mode of legacy text converts, decides and tells
//     everything else;
//   - UTF-8 output writes each character by the output side, and wide
//     where the input character's table counterpart stands; a character
//     the input side lacks as it came (to legacy output, the square); what
//     is no UTF-8 as it came; a BOM at the start as it came, or not at all
//     to legacy output;
//   - findings are the default mode's at the same places, with the
//     input's bytes and offsets and what was written, but the square,
//     which UTF-8 output does not write; in UTF-8 input each part that is
//     none is a DRAVON_FINDING_NOT_CHAR, and each character the input side
//     lacks in legacy output a DRAVON_FINDING_SQUARE.
// The UTF-8 of a scalar value.
Bytes Utf8Of(uint32_t c);

Converted Utf8Mode(const Bytes &in, bool utf8In, bool utf8Out, Encoding from, Encoding to,
                   const CharTbl &table, const PhraseSet *phrases,
                   const UnicodeSides &sides);

}  // namespace dravon::model

#endif
