// The default mode's reading of a byte stream of any size in pieces: each
// sequence taken by the input encoding's structure, runs of characters
// converted whole, and what is no character copied and told of.
#ifndef DRAVON_CONVERTER_CHARSTREAM_H
#define DRAVON_CONVERTER_CHARSTREAM_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/CodeMap.h"
#include "converter/Findings.h"
#include "converter/PhraseIndex.h"

namespace dravon::converter {

// The most a stream holds between pieces: a run's tail whose decisions
// may still read what follows, or the first three bytes of a GB18030
// four-byte sequence.  As much of the run before that tail is kept, for
// the decisions to read.
constexpr size_t kMaxHoldBack = 2 * (kMaxPhraseChars - 1);
constexpr size_t kMaxCarry = kMaxHoldBack + 3;
// What GB input is read for whether it is Traditional already: its first
// bytes, of which its first characters that only one script uses.
constexpr size_t kNoticeBytes = 65536;
constexpr unsigned kNoticeChars = 16;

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

    // Starts a stream at line 1, column 1 that goes on as decided, a
    // stream past its notice of Traditional input, would after a line
    // feed: a piece of decided's input converted on its own.
    void StartLike(const CharStream &decided);
    // Whether the stream still holds its input to notice Traditional input.
    bool Noticing() const { return script_ == Script::Undecided; }
    // The position of the next sequence.
    Position At() const { return at_; }
    // The phrases it converts by, or null.
    const PhraseIndex *Phrases() const { return phrases_; }
    // After a line feed, with nothing held: goes on lines lines further,
    // past the lines of pieces converted on their own.
    void SkipLines(uint64_t lines) { at_.line += lines; }

    // The bytes held for the next piece.
    size_t Held() const { return carried_ + pending_.size(); }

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

    size_t Convert(const unsigned char *in, size_t n, unsigned char *out, uint64_t read);
    unsigned char *Scan(const unsigned char *p, const unsigned char *end,
                        unsigned char *out, bool final, size_t before);
    bool Notice(bool final);
    size_t Release(unsigned char *out);
    size_t WriteSame(const unsigned char *run, unsigned char *out, size_t chars,
                     bool noted);
    unsigned char *Rejoin();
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
    // The characters of the run before the carry, when the carry goes on
    // with it: written already, and read by the decisions of the carry.
    unsigned char context_[kMaxHoldBack];
    size_t contextBytes_ = 0;
    // Whether GB input is Traditional already: until it is known, the
    // input so far, held, how far it is read for that, its characters
    // that only Traditional or only Simplified text uses so far and where
    // the last of them is.
    enum class Script { Undecided, Usual, Traditional } script_ = Script::Usual;
    std::vector<unsigned char> pending_;
    size_t noticed_ = 0;
    unsigned traditionalOnly_ = 0, simplifiedOnly_ = 0;
    uint64_t decidedAt_ = 0;
    char note_[160];
    // The context, the carry and the first bytes of the next piece, read
    // as one piece: room enough that the carry is always read whole, and
    // that what is carried after it lies in the next piece with its
    // context.
    unsigned char join_[kMaxHoldBack + kMaxCarry + 4 * kMaxCarry];
};

}  // namespace dravon::converter

#endif
