#include "CharStream.h"

#include <cstring>

#include "PhraseJoin.h"

namespace dravon::conv {

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080u;

// The top bit of each byte of word that is a line feed, exactly (no carry
// from one byte to the next).
uint64_t LineFeeds(uint64_t word)
{
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu;
    const uint64_t x = word ^ 0x0A0A0A0A0A0A0A0Au;  // a line feed is now 0
    return ~(((x & kLow7) + kLow7) | x | kLow7);
}

bool IsDigit(unsigned byte)
{
    return byte >= 0x30 && byte <= 0x39;
}

void Note(CharStream &stream, FindingKind kind, const unsigned char *bytes, unsigned n,
          Position at)
{
    const auto k = static_cast<size_t>(kind);
    ++stream.count[k];
    Finding finding{kind, at, {0, 0, 0, 0}, n};
    std::memcpy(finding.bytes, bytes, n);
    if (!stream.seen[k]) {
        stream.seen[k] = true;
        stream.first[k] = finding;
    }
    if (stream.sink != nullptr)
        stream.sink(stream.sinkContext, finding);
}

void NoteChar(CharStream &stream, const unsigned char *c, Position at)
{
    const uint8_t kind = stream.map->kind[SlotOf(c)];
    if (kind & kSquare)
        Note(stream, FindingKind::Square, c, 2, at);
    const CodeMap &map = *stream.map;
    const bool gb2312 =
        map.from == Encoding::Gb2312 || (map.copy && map.to == Encoding::Gb2312);
    if ((kind & kOutsideGb2312) && gb2312)
        Note(stream, FindingKind::OutsideGb2312, c, 2, at);
}

// Tells of the noted characters among the n bytes of a run that starts
// at the stream's position.
void NoteRun(CharStream &stream, const unsigned char *in, size_t n)
{
    const Position start = stream.at;
    for (size_t i = 0; i < n; i += 2)
        if (stream.map->kind[SlotOf(in + i)] & kNoted)
            NoteChar(stream, in + i, {start.line, start.column + i / 2});
}

// Copies n bytes that are no character as one sequence.
unsigned char *CopyNotChar(CharStream &stream, FindingKind kind, const unsigned char *in,
                           unsigned n, unsigned char *out)
{
    Note(stream, kind, in, n, stream.at);
    ++stream.at.column;
    std::memcpy(out, in, n);
    return out + n;
}

constexpr size_t kMaxDoubtful = 64;

struct RunAt {
    CharStream *stream;
    const unsigned char *in;
};

// A run holds no line feed: a character's column is the run's plus its
// offset in characters.
void TellDoubt(void *context, size_t offset)
{
    const RunAt &run = *static_cast<const RunAt *>(context);
    const Position at{run.stream->at.line, run.stream->at.column + offset / 2};
    run.stream->doubtSink(run.stream->doubtContext, at, run.in + offset);
}

// Converts [p, end) into out; at the end of the input (final) everything,
// else all but what needs more bytes, which becomes the carry.  Returns
// the end of the output.
//
// Most of the text is runs of single bytes and runs of characters that
// need nothing but the table, so those two loops keep everything in
// locals: a store through out may alias the stream, and the compiler
// would otherwise reload it at every byte.  The stream's position and
// counts are brought up to date before anything that reads them.
unsigned char *Scan(CharStream &stream, const unsigned char *p, const unsigned char *end,
                    unsigned char *out, bool final)
{
    const CodeMap &map = *stream.map;
    const uint8_t *const kindOf = map.kind;
    const uint16_t *const counterpart = map.out;
    const bool gbInput = IsGbSide(map.from);
    const Phrases *const phrases =
        stream.phrases != nullptr && !stream.phrases->Empty() ? stream.phrases : nullptr;
    const Phrases::Alone alone = stream.doubtSink != nullptr ? TellDoubt : nullptr;
    const size_t holdBack = stream.holdBack;
    Position at = stream.at;
    uint64_t chars = 0;
    while (p < end) {
        unsigned b = *p;
        if (b < 0x80) {
            // Eight bytes at a time while they are single bytes; the
            // bytes stored past the run's end are written over by what
            // follows, as out keeps pace with p.
            while (end - p >= 8) {
                uint64_t word;
                std::memcpy(&word, p, sizeof word);
                std::memcpy(out, &word, sizeof word);
                const uint64_t high = word & kHighBits;
                const size_t n =
                    high == 0 ? 8 : static_cast<size_t>(__builtin_ctzll(high)) / 8;
                const uint64_t feeds =
                    LineFeeds(word) &
                    (n == 8 ? ~uint64_t{0} : (uint64_t{1} << 8 * n) - 1);
                if (feeds == 0) {
                    at.column += n;
                } else {
                    at.line += ((feeds >> 7) * 0x0101010101010101u) >> 56;
                    at.column =
                        n - (63 - static_cast<size_t>(__builtin_clzll(feeds))) / 8;
                }
                p += n;
                out += n;
                if (n < 8)
                    break;
            }
            while (p < end && (b = *p) < 0x80) {
                *out++ = static_cast<unsigned char>(b);
                ++p;
                const bool lf = b == '\n';
                at.line += lf;
                at.column = lf ? 1 : at.column + 1;
            }
            continue;
        }
        stream.at = at;
        if (!IsLead(b)) {
            out = CopyNotChar(stream, FindingKind::NotChar, p, 1, out);
            ++p;
            at = stream.at;
            continue;
        }
        if (p + 1 == end) {
            if (!final)
                break;
            out = CopyNotChar(stream, FindingKind::NotChar, p, 1, out);
            ++p;
            at = stream.at;
            continue;
        }
        uint8_t kind = kindOf[SlotOf(p)];
        if (kind & kChar) {
            // The table's counterparts go out as the run is found; the
            // phrases then change what they decide.
            const unsigned char *const run = p;
            unsigned char *const runOut = out;
            const uint16_t *const plain = map.plain;
            uint8_t kinds = 0;
            // The doubtful characters as the run passes them, so that the
            // phrases need not look for them again; a run with more looks
            // for itself.
            uint32_t doubtful[kMaxDoubtful];
            size_t doubts = 0;
            do {
                uint16_t pair = plain[SlotOf(p)];
                while (pair != 0) {
                    std::memcpy(out, &pair, sizeof pair);
                    p += 2;
                    out += 2;
                    if (p + 1 >= end)
                        break;
                    pair = plain[SlotOf(p)];
                }
                if (p + 1 >= end || ((kind = kindOf[SlotOf(p)]) & kChar) == 0)
                    break;
                kinds |= kind;
                if ((kind & kDoubtful) != 0 && doubts <= kMaxDoubtful) {
                    if (doubts < kMaxDoubtful)
                        doubtful[doubts] = static_cast<uint32_t>((p - run) / 2);
                    ++doubts;
                }
                pair = counterpart[SlotOf(p)];
                std::memcpy(out, &pair, sizeof pair);
                p += 2;
                out += 2;
            } while (p + 1 < end);
            const size_t n = static_cast<size_t>(p - run);
            const bool open = !final && (p == end || (p + 1 == end && IsLead(*p)));
            size_t done = n;
            if (phrases != nullptr && ((kinds & kDoubtful) != 0 || open)) {
                RunAt context{&stream, run};
                done = doubts <= kMaxDoubtful
                           ? phrases->Convert(run, n, runOut, open, doubtful, doubts,
                                              alone, &context)
                           : phrases->Convert(run, n, runOut, open, alone, &context);
            } else if (open) {
                // One character decides alone, so any step would do;
                // holding back what the stream allows keeps the carrying
                // of a tail in use on every read.
                done -= holdBack < n ? holdBack & ~size_t{1} : n;
            }
            if (kinds & kNoted)
                NoteRun(stream, run, done);
            chars += done / 2;
            at.column += done / 2;
            out = runOut + done;
            p = run + done;
            if (done < n)
                break;
            continue;
        }
        if (kind & kPair) {
            // The trail byte belongs to the lead byte by the encoding's
            // structure: taking the lead byte alone would make the trail
            // byte start a character and shift what follows.
            out = CopyNotChar(stream, FindingKind::NotChar, p, 2, out);
            p += 2;
            at = stream.at;
            continue;
        }
        if (gbInput && IsDigit(p[1])) {
            if (end - p < 4 && !final)
                break;
            if (end - p >= 4 && IsLead(p[2]) && IsDigit(p[3])) {
                out = CopyNotChar(stream, FindingKind::FourByte, p, 4, out);
                p += 4;
                at = stream.at;
                continue;
            }
        }
        // A trail byte out of range may be ASCII or the lead byte of the
        // next character: reading goes on right after the lead byte.
        out = CopyNotChar(stream, FindingKind::NotChar, p, 1, out);
        ++p;
        at = stream.at;
    }
    stream.at = at;
    stream.chars += chars;
    stream.carried = static_cast<size_t>(end - p);
    std::memcpy(stream.carry, p, stream.carried);
    return out;
}

}  // namespace

void StartCharStream(CharStream &stream, const CodeMap &map, size_t holdBack,
                     FindingSink sink, void *sinkContext)
{
    stream.map = &map;
    stream.holdBack = holdBack < kMaxHoldBack ? holdBack : kMaxHoldBack;
    stream.sink = sink;
    stream.sinkContext = sinkContext;
    stream.phrases = nullptr;
    stream.doubtSink = nullptr;
    stream.doubtContext = nullptr;
    stream.carried = 0;
    stream.at = Position{1, 1};
    stream.bytes = 0;
    stream.chars = 0;
    for (size_t k = 0; k < kFindingKinds; ++k) {
        stream.count[k] = 0;
        stream.seen[k] = false;
    }
}

void UsePhrases(CharStream &stream, const Phrases *phrases, DoubtSink doubtSink,
                void *doubtContext)
{
    stream.phrases = phrases;
    stream.doubtSink = doubtSink;
    stream.doubtContext = doubtContext;
}

size_t FeedCharStream(CharStream &stream, unsigned char *in, size_t n, unsigned char *out)
{
    stream.bytes += n;
    unsigned char *from = in - stream.carried;
    std::memcpy(from, stream.carry, stream.carried);
    return static_cast<size_t>(Scan(stream, from, in + n, out, false) - out);
}

size_t FinishCharStream(CharStream &stream, unsigned char *out)
{
    unsigned char held[kCarryRoom];
    const size_t n = stream.carried;
    std::memcpy(held, stream.carry, n);
    return static_cast<size_t>(Scan(stream, held, held + n, out, true) - out);
}

}  // namespace dravon::conv
