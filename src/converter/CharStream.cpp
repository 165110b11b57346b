#include "converter/CharStream.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "converter/Doubtful.h"
#include "converter/PhraseMatcher.h"
#include "converter/PlainScan.h"

namespace dravon::converter {

namespace {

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
    // Room for all that is held before the script is decided, taken here,
    // where dravon_open reports a failure, so that converting allocates
    // nothing and no exception reaches the C interface.
    if (script_ == Script::Undecided)
        pending_.reserve(kNoticeBytes);
}

void CharStream::Start()
{
    at_ = Position{1, 1};
    carried_ = 0;
    contextBytes_ = 0;
    const bool notice = phrases_ != nullptr && phrases_->NoticesTraditional() &&
                        IsGbSide(conversion_.from);
    script_ = notice ? Script::Undecided : Script::Usual;
    pending_.clear();
    noticed_ = 0;
    traditionalOnly_ = simplifiedOnly_ = 0;
    decidedAt_ = UINT64_MAX;
}

void CharStream::StartLike(const CharStream &decided)
{
    Start();
    script_ = decided.script_;
}

// Reads what is pending for characters that only one script uses, as far
// as it can; true when that decides whether the input is Traditional
// (after the 16th, with kNoticeBytes read, or at the end of the input),
// which is then known.
bool CharStream::Notice(bool final)
{
    const unsigned char *p = pending_.data() + noticed_;
    const unsigned char *const end = pending_.data() + pending_.size();
    while (p < end && traditionalOnly_ + simplifiedOnly_ < kNoticeChars) {
        if (!IsLead(*p)) {
            ++p;
            continue;
        }
        // By the encoding's structure, as the conversion reads it: a
        // sequence cut by the end of what is pending waits for more.
        if (end - p < 2 || (IsDigit(p[1]) && end - p < 4))
            break;
        const uint8_t kind = map_.kind[SlotOf(p)];
        if ((kind & kChar) != 0) {
            const unsigned script = phrases_->Script(PhraseIndex::Key(p));
            if (script != 0) {
                ++(script == kTraditionalOnly ? traditionalOnly_ : simplifiedOnly_);
                decidedAt_ = static_cast<uint64_t>(p - pending_.data());
            }
            p += 2;
        } else if ((kind & kPair) != 0) {
            p += 2;
        } else {
            p += IsDigit(p[1]) && IsLead(p[2]) && IsDigit(p[3]) ? 4 : 1;
        }
    }
    noticed_ = static_cast<size_t>(p - pending_.data());
    if (!final && pending_.size() < kNoticeBytes &&
        traditionalOnly_ + simplifiedOnly_ < kNoticeChars)
        return false;
    const unsigned seen = traditionalOnly_ + simplifiedOnly_;
    if (traditionalOnly_ >= 2 && traditionalOnly_ >= 4 * simplifiedOnly_) {
        script_ = Script::Traditional;
        std::snprintf(note_, sizeof note_,
                      "Traditional Chinese already: %u of its first %u characters of one "
                      "script only are Traditional; written character for character",
                      traditionalOnly_, seen);
    } else {
        script_ = Script::Usual;
        decidedAt_ = UINT64_MAX;
    }
    return true;
}

// Converts what was held until the script was known.
size_t CharStream::Release(unsigned char *out)
{
    if (pending_.empty())
        return 0;
    const size_t written = Convert(pending_.data(), pending_.size(), out, 0);
    pending_.clear();
    return written;
}

// Writes the characters [0, chars) of a run of Traditional input as their
// same characters, and tells where that was decided when it is among
// them, after the noted findings before it (when noted).  Returns the
// number of characters whose findings are told.
size_t CharStream::WriteSame(const unsigned char *run, unsigned char *out, size_t chars,
                             bool noted)
{
    for (size_t i = 0; i < chars; ++i) {
        const uint16_t same = phrases_->Same(PhraseIndex::Key(run + 2 * i));
        if (same != 0) {
            out[2 * i] = static_cast<unsigned char>(same >> 8);
            out[2 * i + 1] = static_cast<unsigned char>(same);
        }
    }
    const uint64_t at = OffsetOf(run);
    if (decidedAt_ < at || decidedAt_ >= at + 2 * chars)
        return 0;
    const size_t i = static_cast<size_t>(decidedAt_ - at) / 2;
    if (noted)
        NoteRun(run, out, 0, i + 1);
    findings_.Tell(counts_, DRAVON_FINDING_TRADITIONAL,
                   Position{at_.line, at_.column + i}, decidedAt_, run + 2 * i, 2,
                   out + 2 * i, 2, note_);
    return i + 1;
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
// else all but what needs more bytes, which becomes the carry.  A run
// starting at p goes on from the before bytes of characters preceding it
// (written already, and readable there).  Returns the end of the output.
//
// Most of the text is runs of single bytes and runs of characters that
// need nothing but the table, so those two loops keep everything in
// locals: a store through out may alias the stream, and the compiler
// would otherwise reload it at every byte.  The stream's position and
// counts are brought up to date before anything that reads them.
unsigned char *CharStream::Scan(const unsigned char *p, const unsigned char *end,
                                unsigned char *out, bool final, size_t before)
{
    const unsigned char *const start = p;
    contextBytes_ = 0;
    const uint8_t *const kindOf = map_.kind;
    const uint16_t *const counterpart = map_.out;
    const uint16_t *const plain = map_.plain;
    const bool gbInput = IsGbSide(conversion_.from);
    const bool traditional = script_ == Script::Traditional;
    const PhraseIndex *const phrases = traditional ? nullptr : phrases_;
    const size_t holdBack = holdBack_;
    Position at = at_;
    uint64_t chars = 0;
    const uint16_t *const plainPairs = traditional ? nullptr : map_.plain;
    while (p < end) {
        // Single bytes and plain characters a vector at a time, up to the
        // first thing that needs more.
        const PlainFound found =
            ScanPlain(p, static_cast<size_t>(end - p), out, plainPairs, at);
        const unsigned char *const runFrom = p + found.runStart;
        p += found.bytes;
        out += found.bytes;
        chars += found.pairs;
        const unsigned char *run = nullptr;
        if (runFrom < p && (p + 1 < end ? (kindOf[SlotOf(p)] & kChar) != 0
                                        : !final && (p == end || IsLead(*p)))) {
            // The plain characters before p are a run that goes on with a
            // character at p, or that may go on in the next piece.
            run = runFrom;
        } else {
            if (p == end)
                break;
            const unsigned b = *p;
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
            if ((kindOf[SlotOf(p)] & kChar) != 0)
                run = p;
        }
        if (run != nullptr) {
            // The run from its start, whose characters up to p are
            // written already and counted again with the rest; the
            // table's counterparts go out as the run is found, and the
            // phrases then change what they decide.
            const size_t passed = static_cast<size_t>(p - run) / 2;
            chars -= passed;
            at.column -= passed;
            at_ = at;
            unsigned char *const runOut = out - 2 * passed;
            uint8_t kinds = 0;
            // The doubtful characters as the run passes them, so that the
            // phrases need not look for them again; a run with more looks
            // for itself.
            uint32_t doubtful[kMaxDoubtful];
            size_t doubts = 0;
            while (p + 1 < end) {
                uint16_t pair = plain[SlotOf(p)];
                if (pair == 0) {
                    const uint8_t kind = kindOf[SlotOf(p)];
                    if ((kind & kChar) == 0)
                        break;
                    kinds |= kind;
                    if ((kind & kDoubtful) != 0 && doubts <= kMaxDoubtful) {
                        if (doubts < kMaxDoubtful)
                            doubtful[doubts] = static_cast<uint32_t>((p - run) / 2);
                        ++doubts;
                    }
                    pair = counterpart[SlotOf(p)];
                }
                std::memcpy(out, &pair, sizeof pair);
                p += 2;
                out += 2;
            }
            const size_t n = static_cast<size_t>(p - run);
            const bool open = !final && (p == end || (p + 1 == end && IsLead(*p)));
            const size_t known = run == start ? before : 0;
            size_t done = n;
            size_t told = 0;  // the run's findings before this character are told
            if (phrases != nullptr && ((kinds & kDoubtful) != 0 || open)) {
                Run context{this, run, runOut, (kinds & kNoted) != 0, 0};
                const AloneFn alone = (kinds & kDoubt) != 0 ? TellDoubt : nullptr;
                done = MatchPhrases(*phrases, run, known, n, runOut, open,
                                    doubts <= kMaxDoubtful ? doubtful : nullptr, doubts,
                                    alone, &context);
                told = context.told;
            } else if (open) {
                // One character decides alone, so any step would do;
                // holding back what the stream allows keeps the carrying
                // of a tail in use on every piece.
                done -= holdBack < n ? holdBack & ~size_t{1} : n;
            }
            if (traditional)
                told = WriteSame(run, runOut, done / 2, (kinds & kNoted) != 0);
            if (kinds & kNoted)
                NoteRun(run, runOut, told, done / 2);
            chars += done / 2;
            at.column += done / 2;
            out = runOut + done;
            p = run + done;
            if (done < n) {
                // The rest goes on in the next piece, after the end of
                // what is written as its context.
                contextBytes_ = std::min(known + done, holdBack);
                std::memcpy(context_, p - contextBytes_, contextBytes_);
                break;
            }
            continue;
        }
        const uint8_t kind = kindOf[SlotOf(p)];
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

// The context and the carry at the start of join_; returns where the
// carry starts.
unsigned char *CharStream::Rejoin()
{
    std::memcpy(join_, context_, contextBytes_);
    std::memcpy(join_ + contextBytes_, carry_, carried_);
    return join_ + contextBytes_;
}

size_t CharStream::Feed(const unsigned char *in, size_t n, unsigned char *out)
{
    const uint64_t read = counts_.bytes;
    counts_.bytes += n;
    if (script_ != Script::Undecided)
        return Convert(in, n, out, read);
    const size_t take = std::min(n, kNoticeBytes - pending_.size());
    pending_.insert(pending_.end(), in, in + take);
    if (!Notice(false))
        return 0;
    const size_t written = Release(out);
    return written + Convert(in + take, n - take, out + written, read + take);
}

// Converts the n bytes at in, which start at offset read of the stream.
size_t CharStream::Convert(const unsigned char *in, size_t n, unsigned char *out,
                           uint64_t read)
{
    unsigned char *o = out;
    size_t before = 0;
    if (carried_ > 0) {
        // The carry and the start of this piece, read as a piece of their
        // own; from the end of that on, this piece is read where it is.
        const size_t held = carried_;
        unsigned char *const carry = Rejoin();
        const size_t k =
            std::min(n, static_cast<size_t>(join_ + sizeof join_ - carry) - held);
        std::memcpy(carry + held, in, k);
        base_ = carry;
        origin_ = read - held;
        o = Scan(carry, carry + held + k, o, false, contextBytes_);
        if (k == n)
            return static_cast<size_t>(o - out);
        // What is held now lies in this piece, past the old carry, and so
        // does its context: the old carry and context are fewer bytes
        // than the piece's part that was read.
        const size_t past = k - carried_;
        in += past;
        n -= past;
        read += past;
        before = contextBytes_;
    }
    base_ = in;
    origin_ = read;
    return static_cast<size_t>(Scan(in, in + n, o, false, before) - out);
}

size_t CharStream::Finish(unsigned char *out)
{
    unsigned char *const start = out;
    if (script_ == Script::Undecided) {
        Notice(true);
        out += Release(out);
    }
    unsigned char *const carry = Rejoin();
    base_ = carry;
    origin_ = counts_.bytes - carried_;
    return static_cast<size_t>(Scan(carry, carry + carried_, out, true, contextBytes_) -
                               start);
}

}  // namespace dravon::converter
