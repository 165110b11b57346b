#include "converter/CharStream.h"

#include <algorithm>
#include <cstring>

#include "converter/Doubtful.h"
#include "converter/PhraseMatcher.h"

namespace dravon::converter {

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

constexpr size_t kMaxDoubtful = 64;

}  // namespace

// A run being matched, for the doubtful characters decided alone: they
// are told in place among the run's other findings.
struct CharStream::Run {
    CharStream *stream;
    const unsigned char *in;
    const unsigned char *out;
    bool noted;   // it holds kNoted characters
    size_t told;  // the findings before this character are told
};

CharStream::CharStream(const Conversion &conversion, const CodeMap &map,
                       const PhraseIndex *phrases, const Doubtful &doubtful,
                       const Findings &findings, dravon_counts &counts)
    : conversion_(conversion), map_(map), phrases_(phrases), doubtful_(doubtful),
      findings_(findings), counts_(counts),
      holdBack_(phrases != nullptr ? HoldBackFor(*phrases) : 2)
{
    Start();
}

void CharStream::Start()
{
    at_ = Position{1, 1};
    carried_ = 0;
}

unsigned char *CharStream::CopyNotChar(int32_t kind, const unsigned char *in, unsigned n,
                                       unsigned char *out)
{
    std::memcpy(out, in, n);
    findings_.Tell(counts_, kind, at_, OffsetOf(in), in, n, out, n);
    ++at_.column;
    return out + n;
}

// Tells of the noted characters among characters [from, to) of a run
// that starts at the stream's position.  A character the table gives the
// square is told where the square was written, which a phrase may change.
void CharStream::NoteRun(const unsigned char *in, const unsigned char *out, size_t from,
                         size_t to)
{
    const uint8_t *const kindOf = map_.kind;
    for (size_t i = from; i < to; ++i) {
        const unsigned char *c = in + 2 * i;
        const uint8_t kind = kindOf[SlotOf(c)];
        if ((kind & kNoted) == 0)
            continue;
        const Position at{at_.line, at_.column + i};
        const unsigned char *o = out + 2 * i;
        if ((kind & kSquare) != 0 && (o[0] << 8 | o[1]) == conversion_.outSquare)
            findings_.Tell(counts_, DRAVON_FINDING_SQUARE, at, OffsetOf(c), c, 2, o, 2);
        if ((kind & kOutside) != 0)
            findings_.Tell(counts_, conversion_.outsideKind, at, OffsetOf(c), c, 2, o, 2);
    }
}

void CharStream::TellDoubt(void *context, size_t offset)
{
    Run &run = *static_cast<Run *>(context);
    CharStream &s = *run.stream;
    const size_t i = offset / 2;
    // The run's findings up to this character, its own of other kinds
    // first.
    if (run.noted) {
        s.NoteRun(run.in, run.out, run.told, i + 1);
        run.told = i + 1;
    }
    const unsigned char *c = run.in + offset;
    const unsigned char *o = run.out + offset;
    if ((s.map_.kind[SlotOf(c)] & kDoubt) != 0) {
        const Position at{s.at_.line, s.at_.column + i};
        // The note is looked up only for a finding that is told.
        const char *note = s.findings_.Asked(DRAVON_FINDING_DOUBT)
                               ? s.doubtful_.Note(static_cast<uint16_t>(SlotOf(c)))
                               : nullptr;
        s.findings_.Tell(s.counts_, DRAVON_FINDING_DOUBT, at, s.OffsetOf(c), c, 2, o, 2,
                         note);
    }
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
unsigned char *CharStream::Scan(const unsigned char *p, const unsigned char *end,
                                unsigned char *out, bool final)
{
    const uint8_t *const kindOf = map_.kind;
    const uint16_t *const counterpart = map_.out;
    const uint16_t *const plain = map_.plain;
    const bool gbInput = IsGbSide(conversion_.from);
    const PhraseIndex *const phrases = phrases_;
    const size_t holdBack = holdBack_;
    Position at = at_;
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
        at_ = at;
        if (!IsLead(b)) {
            out = CopyNotChar(DRAVON_FINDING_NOT_CHAR, p, 1, out);
            ++p;
            at = at_;
            continue;
        }
        if (p + 1 == end) {
            if (!final)
                break;
            out = CopyNotChar(DRAVON_FINDING_NOT_CHAR, p, 1, out);
            ++p;
            at = at_;
            continue;
        }
        uint8_t kind = kindOf[SlotOf(p)];
        if (kind & kChar) {
            // The table's counterparts go out as the run is found; the
            // phrases then change what they decide.
            const unsigned char *const run = p;
            unsigned char *const runOut = out;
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
            size_t told = 0;  // the run's findings before this character are told
            if (phrases != nullptr && ((kinds & kDoubtful) != 0 || open)) {
                Run context{this, run, runOut, (kinds & kNoted) != 0, 0};
                const AloneFn alone = (kinds & kDoubt) != 0 ? TellDoubt : nullptr;
                done = MatchPhrases(*phrases, run, n, runOut, open,
                                    doubts <= kMaxDoubtful ? doubtful : nullptr, doubts,
                                    alone, &context);
                told = context.told;
            } else if (open) {
                // One character decides alone, so any step would do;
                // holding back what the stream allows keeps the carrying
                // of a tail in use on every piece.
                done -= holdBack < n ? holdBack & ~size_t{1} : n;
            }
            if (kinds & kNoted)
                NoteRun(run, runOut, told, done / 2);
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
            out = CopyNotChar(DRAVON_FINDING_NOT_CHAR, p, 2, out);
            p += 2;
            at = at_;
            continue;
        }
        if (gbInput && IsDigit(p[1])) {
            if (end - p < 4 && !final)
                break;
            if (end - p >= 4 && IsLead(p[2]) && IsDigit(p[3])) {
                out = CopyNotChar(DRAVON_FINDING_FOUR_BYTE, p, 4, out);
                p += 4;
                at = at_;
                continue;
            }
        }
        // A trail byte out of range may be ASCII or the lead byte of the
        // next character: reading goes on right after the lead byte.
        out = CopyNotChar(DRAVON_FINDING_NOT_CHAR, p, 1, out);
        ++p;
        at = at_;
    }
    at_ = at;
    counts_.characters += chars;
    carried_ = static_cast<size_t>(end - p);
    std::memcpy(carry_, p, carried_);
    return out;
}

size_t CharStream::Feed(const unsigned char *in, size_t n, unsigned char *out)
{
    const uint64_t read = counts_.bytes;
    counts_.bytes += n;
    unsigned char *o = out;
    if (carried_ > 0) {
        // The carry and the start of this piece, read as a piece of their
        // own; from the end of that on, this piece is read where it is.
        const size_t held = carried_;
        const size_t k = std::min(n, sizeof join_ - held);
        std::memcpy(join_, carry_, held);
        std::memcpy(join_ + held, in, k);
        base_ = join_;
        origin_ = read - held;
        o = Scan(join_, join_ + held + k, o, false);
        if (k == n)
            return static_cast<size_t>(o - out);
        // What is held now lies in this piece, past the old carry.
        const size_t past = k - carried_;
        in += past;
        n -= past;
    }
    base_ = in;
    origin_ = counts_.bytes - n;
    return static_cast<size_t>(Scan(in, in + n, o, false) - out);
}

size_t CharStream::Finish(unsigned char *out)
{
    std::memcpy(join_, carry_, carried_);
    base_ = join_;
    origin_ = counts_.bytes - carried_;
    return static_cast<size_t>(Scan(join_, join_ + carried_, out, true) - out);
}

}  // namespace dravon::converter
