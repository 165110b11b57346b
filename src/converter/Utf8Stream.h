// UTF-8 on either side of the default mode: UTF-8 input is read as the
// legacy encoding of its script (GBK for Simplified Chinese, code page
// 950 for Traditional) character by character and given to the legacy
// stream, whose output is then written as UTF-8 where that side is UTF-8.
// So every choice, phrases and findings included, is the legacy
// conversion's; what differs is at the edges:
// - a character of UTF-8 input that the legacy encoding lacks (Latin
//   letters with marks, kana, emoji, rare hanzi) passes unchanged, as one
//   byte that is no character (0x80, never a lead byte) inside the stream;
// - UTF-8 output writes, where the table's counterpart is the square or a
//   form the output charset chose for lack of the right one, the
//   character no charset limits (UnicodeSide::wide);
// - invalid UTF-8 is copied and told of, a maximal part of a sequence at
//   a time, as the legacy stream tells a sequence that is no character;
// - a byte order mark is kept for UTF-8 output, and dropped for legacy
//   output, which it would not describe.
// Line and column are in characters on both sides, and offsets those of
// the stream as read.
#ifndef DRAVON_CONVERTER_UTF8STREAM_H
#define DRAVON_CONVERTER_UTF8STREAM_H

#include <cstddef>
#include <cstdint>
#include <vector>

#include "converter/CharStream.h"
#include "converter/CodeMap.h"
#include "converter/Conversion.h"
#include "converter/Findings.h"
#include "converter/UnicodeSide.h"

namespace dravon::converter {

class Utf8Stream {
  public:
    // The legacy stream is made with InnerFindings and InnerCounts and
    // attached before the first Feed.
    Utf8Stream(const Conversion &conversion, const CodeMap &map, const UnicodeSide &side,
               const Findings &findings, dravon_counts &counts);
    const Findings &InnerFindings() const { return innerFindings_; }
    dravon_counts &InnerCounts() { return innerCounts_; }
    void Attach(CharStream &inner) { inner_ = &inner; }

    void Start();

    // The most bytes converting n more bytes and finishing may write.
    size_t MaxOutput(size_t n) const;

    // As CharStream's, with room for MaxOutput(n) bytes at out.
    size_t Feed(const unsigned char *in, size_t n, unsigned char *out);
    size_t Finish(unsigned char *out);

  private:
    // A place of the legacy stream's input that is not what the input's
    // bytes were: a placeholder, or a sequence the legacy stream copied.
    enum class Kind : uint8_t { Invalid, Foreign, Dropped, Copied };
    struct Item {
        uint64_t at;  // in the legacy stream
        Kind kind;
        uint8_t size;  // of the input's bytes
        unsigned char bytes[4];
    };
    // A place in the legacy stream and the same in the stream as read.
    struct Place {
        uint64_t inner;
        uint64_t outer;
    };

    static void DRAVON_CALL Relay(void *context, const dravon_finding *finding);
    void Tell(const dravon_finding &finding);
    void Decode(const unsigned char *in, size_t n, bool final);
    size_t DecodeRun(const unsigned char *in, size_t n, bool final);
    unsigned char *AddItem(Kind kind, const unsigned char *bytes, size_t size,
                           unsigned char *w);
    size_t Render(size_t n, unsigned char *out);
    unsigned char *WritePair(const unsigned char *in, const unsigned char *o,
                             unsigned char *out) const;
    const unsigned char *Pending(uint64_t at) const
    {
        return pending_.data() + (at - rendered_.inner);
    }
    uint64_t OuterLength(uint64_t from, uint64_t to) const;
    uint64_t OuterOffset(uint64_t at);

    const Conversion &conversion_;
    const CodeMap &map_;
    const UnicodeSide &side_;
    const Findings &findings_;
    dravon_counts &counts_;
    Findings innerFindings_;
    dravon_counts innerCounts_{};
    CharStream *inner_ = nullptr;

    // UTF-8 input: a sequence cut by the end of the last piece.
    unsigned char tail_[4];
    size_t tailSize_ = 0;
    // The legacy stream's input from rendered_ on, not yet written out,
    // the places of it that are items, and its output; each within the
    // room made when the stream is opened.
    std::vector<unsigned char> pending_;
    std::vector<Item> items_;
    Place rendered_{};
    Place found_{};         // the last finding's place, or rendered_
    uint64_t decoded_ = 0;  // bytes of UTF-8 input taken, tail aside
    std::vector<unsigned char> innerOut_;
    // UTF-8 output: the UTF-8 of each output code, and of what is written
    // instead of an input code's table counterpart, as Packed makes them.
    std::vector<uint32_t> utf8Of_;
    std::vector<uint32_t> wideOf_;
};

}  // namespace dravon::converter

#endif
