// Benchmark inputs: the assigned code ranges of GB2312 and Big5, text drawn
// from them, and full tables between them, all from a fixed seed so every
// run measures the same bytes.
#ifndef DRAVON_BENCH_CHARSETS_H
#define DRAVON_BENCH_CHARSETS_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tables/Direction.h"

namespace dravon::bench {

// "gb2big5" or "big52gb", as in the case names.
const char *DirectionName(Direction direction);

// A two-byte code, lead byte in the high half.
using Code = uint16_t;

struct Charset {
    std::vector<Code> hanzi;    // the ideographs, in code order
    std::vector<Code> symbols;  // punctuation and other two-byte symbols
};

const Charset &Gb2312();
const Charset &Big5();

// The input of a direction: text in the charset it converts from.
const Charset &SourceCharset(Direction direction);

// size bytes: a string of size - 1 bytes and its terminator, in which
// about percent of the bytes belong to two-byte characters, in runs as
// text of that mix has them (0: plain ASCII; 35: markup and code with
// Chinese; 65: prose with punctuation and line breaks; 100: all two-byte
// but for a final line break when the length is odd).
std::vector<unsigned char> MakeText(Direction direction, int percent, size_t size);

// The two table files as a full pair would hold them: every assigned code
// of one charset mapped to a code of the other, the unassigned ones marked
// as having no counterpart.
std::string MakeTableFile(Direction direction);

}  // namespace dravon::bench

#endif
