// The default mode's reading of a byte stream of any size in pieces: each
// sequence taken by the input encoding's structure, runs of characters
// converted whole, and what is no character copied and told of.
#ifndef DRAVON_CONVERTER_CHARSTREAM_H
#define DRAVON_CONVERTER_CHARSTREAM_H

#include <cstddef>
#include <cstdint>

#include "converter/CodeMap.h"
#include "converter/Findings.h"
#include "converter/PhraseIndex.h"

namespace dravon::converter {

// The most a stream holds between pieces: a run's tail that a phrase may
// still reach into, or the first three bytes of a GB18030 four-byte
// sequence.
constexpr size_t kMaxHoldBack = 2 * (kMaxPhraseChars - 1);
constexpr size_t kMaxCarry = kMaxHoldBack + 3;

class CharStream {
  public:
    // phrases, when not null, has phrases; doubtful notes the doubtful
    // characters that are findings.  counts and findings are the
    // converter's.
    CharStream(const Conversion &conversion, const CodeMap &map,
               const PhraseIndex *phrases, const Doubtful &doubtful,
               const Findings &findings, dravon_counts &counts);

    // Starts a new stream at line 1, column 1, with nothing held.
    void Start();

    // The bytes held for the next piece.
    size_t Held() const { return carried_; }

    // Converts the next n bytes into out, which has room for Held() + n
    // bytes and overlaps neither in nor the converter, and returns how many
    // it wrote.  What needs more bytes is held back: a sequence never
    // splits across pieces, and output never depends on where they end.
    size_t Feed(const unsigned char *in, size_t n, unsigned char *out);

    // Ends the stream: what is still held is converted as the end of the
    // input into out (room for Held() bytes).  Returns how many bytes it
    // wrote.
    size_t Finish(unsigned char *out);

  private:
    struct Run;
    static void TellDoubt(void *context, size_t offset);

    unsigned char *Scan(const unsigned char *p, const unsigned char *end,
                        unsigned char *out, bool final);
    unsigned char *CopyNotChar(int32_t kind, const unsigned char *in, unsigned n,
                               unsigned char *out);
    void NoteRun(const unsigned char *in, const unsigned char *out, size_t from,
                 size_t to);
    uint64_t OffsetOf(const unsigned char *p) const
    {
        return origin_ + static_cast<uint64_t>(p - base_);
    }

    const Conversion &conversion_;
    const CodeMap &map_;
    const PhraseIndex *phrases_;
    const Doubtful &doubtful_;
    const Findings &findings_;
    dravon_counts &counts_;
    size_t holdBack_;

    Position at_;  // of the next sequence
    // The buffer being read and the offset of its first byte in the stream.
    const unsigned char *base_ = nullptr;
    uint64_t origin_ = 0;
    unsigned char carry_[kMaxCarry];
    size_t carried_ = 0;
    // The carry and the first bytes of the next piece, read as one piece:
    // room enough that the carry is always read whole.
    unsigned char join_[kMaxCarry + 4 * kMaxCarry];
};

}  // namespace dravon::converter

#endif
