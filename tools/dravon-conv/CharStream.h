// The default mode's reading of a byte stream of any size in pieces: each
// sequence taken by the input encoding's structure, runs of characters
// converted whole, and what is no character copied and counted.
#ifndef DRAVON_CONV_CHARSTREAM_H
#define DRAVON_CONV_CHARSTREAM_H

#include <cstddef>
#include <cstdint>

#include "CodeMap.h"
#include "Phrases.h"
#include "Position.h"

namespace dravon::conv {

// The most a run may hold back for the next read, and the room the stream
// needs before each piece: that tail and the three first bytes of a
// GB18030 four-byte sequence.
constexpr size_t kMaxHoldBack = 64;
constexpr size_t kCarryRoom = kMaxHoldBack + 3;

enum class FindingKind {
    NotChar,       // copied: no character of the input encoding
    FourByte,      // copied: a GB18030 four-byte sequence, which GBK lacks
    Square,        // a character the output side lacks, written as the square
    OutsideGb2312  // a GBK character outside GB2312, where the label or -t says GB2312
};
constexpr size_t kFindingKinds = 4;

struct Finding {
    FindingKind kind;
    Position at;
    unsigned char bytes[4];
    unsigned n;
};

using FindingSink = void (*)(void *context, const Finding &finding);

// Told of a character with several counterparts that no phrase decided,
// with its two bytes.
using DoubtSink = void (*)(void *context, Position at, const unsigned char *bytes);

struct CharStream {
    const CodeMap *map;
    size_t holdBack;
    FindingSink sink;  // told of every finding when set
    void *sinkContext;
    const Phrases *phrases;  // null: each character decides alone
    DoubtSink doubtSink;
    void *doubtContext;
    unsigned char carry[kCarryRoom];
    size_t carried;
    Position at;  // of the next sequence
    uint64_t bytes;
    uint64_t chars;
    uint64_t count[kFindingKinds];  // by FindingKind
    bool seen[kFindingKinds];
    Finding first[kFindingKinds];  // the first of each kind
};

// Starts a stream; holdBack (at most kMaxHoldBack) is how much a run may
// leave for the next read.
void StartCharStream(CharStream &stream, const CodeMap &map, size_t holdBack,
                     FindingSink sink = nullptr, void *sinkContext = nullptr);

// Converts by phrases from now on (StartCharStream turns them off); the
// stream's holdBack must be at least HoldBackFor(phrases).  doubtSink,
// when set, is told of every character with several counterparts that no
// phrase decided.
void UsePhrases(CharStream &stream, const Phrases *phrases, DoubtSink doubtSink = nullptr,
                void *doubtContext = nullptr);

// Converts the next n bytes into out, which has room for n + kCarryRoom
// bytes, and returns how many it wrote.  The kCarryRoom bytes before in
// belong to the stream: it puts there what it held back from the last
// piece.  A sequence never splits across pieces.
size_t FeedCharStream(CharStream &stream, unsigned char *in, size_t n,
                      unsigned char *out);

// Ends the stream: what is still held is converted as the end of the
// input.  Returns how many bytes it wrote to out (room for kCarryRoom).
size_t FinishCharStream(CharStream &stream, unsigned char *out);

}  // namespace dravon::conv

#endif
