// What dravon-bench and dravon-timing share: real text read from files
// (made by bench/real-text), strings cut from it, and a host's plain byte
// loop of the library's rules to measure the library against.
#ifndef DRAVON_BENCH_REALTEXT_H
#define DRAVON_BENCH_REALTEXT_H

#include <cstddef>
#include <string>
#include <vector>

#include "tables/Direction.h"

namespace dravon::bench {

using Text = std::vector<unsigned char>;

// The bytes of a file, a NUL (which would end the string) read as a space;
// empty when the file cannot be read.
Text ReadText(const std::string &path);

// size bytes: text repeated to size - 1 bytes, then a terminator.
Text Repeat(const Text &text, size_t size);

// count NUL-terminated strings, one every stride bytes, each beginning at
// a random character of text and ending at the last character boundary
// within length bytes; lengths[k] is the length of string k.
struct Strings {
    Text bytes;
    size_t stride;
    std::vector<size_t> lengths;
};
Strings CutStrings(const Text &text, size_t length, size_t count);

// A host's own loop of the rules, over the library's table of direction,
// one character at a time up to the terminator, which it writes too.
void PlainLoop(const unsigned char *in, unsigned char *out, Direction direction);

}  // namespace dravon::bench

#endif
