#include "CharStream.h"

#include <cstring>

#include "ConvertRun.h"

namespace dravon::conv {

namespace {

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

// The characters of a run the stream tells of, by offset; a run with more
// is walked from the last one kept.
constexpr size_t kMaxNoted = 32;
struct Noted {
    size_t count;
    size_t at[kMaxNoted];
};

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

// Counts the n bytes of a run that were converted, and tells of the
// noted characters among them.
void CountRun(CharStream &stream, const unsigned char *in, size_t n, const Noted &noted)
{
    stream.chars += n / 2;
    const Position start = stream.at;
    stream.at.column += n / 2;
    const size_t kept = noted.count < kMaxNoted ? noted.count : kMaxNoted;
    for (size_t k = 0; k < kept && noted.at[k] < n; ++k)
        NoteChar(stream, in + noted.at[k], {start.line, start.column + noted.at[k] / 2});
    if (noted.count <= kMaxNoted)
        return;
    for (size_t i = noted.at[kMaxNoted - 1] + 2; i < n; i += 2)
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
unsigned char *Scan(CharStream &stream, const unsigned char *p, const unsigned char *end,
                    unsigned char *out, bool final)
{
    const CodeMap &map = *stream.map;
    const bool gbInput = IsGbSide(map.from);
    while (p < end) {
        const unsigned b = *p;
        if (b < 0x80) {
            const unsigned char *q = p;
            while (q < end && *q < 0x80) {
                if (*q == '\n') {
                    ++stream.at.line;
                    stream.at.column = 1;
                } else {
                    ++stream.at.column;
                }
                ++q;
            }
            std::memcpy(out, p, static_cast<size_t>(q - p));
            out += q - p;
            p = q;
            continue;
        }
        if (!IsLead(b)) {
            out = CopyNotChar(stream, FindingKind::NotChar, p, 1, out);
            ++p;
            continue;
        }
        if (p + 1 == end) {
            if (!final)
                break;
            out = CopyNotChar(stream, FindingKind::NotChar, p, 1, out);
            ++p;
            continue;
        }
        const uint8_t kind = map.kind[SlotOf(p)];
        if (kind & kChar) {
            Noted noted;
            noted.count = 0;
            const unsigned char *q = p;
            uint8_t kinds = 0;
            for (uint8_t next = kind; next & kChar;) {
                kinds |= next;
                if (next & kNoted) {
                    if (noted.count < kMaxNoted)
                        noted.at[noted.count] = static_cast<size_t>(q - p);
                    ++noted.count;
                }
                q += 2;
                if (q + 1 >= end)
                    break;
                next = map.kind[SlotOf(q)];
            }
            const bool open = !final && (q == end || (q + 1 == end && IsLead(*q)));
            const Run run{p, static_cast<size_t>(q - p), open, stream.at, kinds};
            RunAt at{&stream, p};
            const size_t done =
                ConvertRun(map, run, stream.holdBack, out, stream.phrases,
                           stream.doubtSink != nullptr ? TellDoubt : nullptr, &at);
            CountRun(stream, p, done, noted);
            out += done;
            p += done;
            if (done < run.n)
                break;
            continue;
        }
        if (kind & kPair) {
            // The trail byte belongs to the lead byte by the encoding's
            // structure: taking the lead byte alone would make the trail
            // byte start a character and shift what follows.
            out = CopyNotChar(stream, FindingKind::NotChar, p, 2, out);
            p += 2;
            continue;
        }
        if (gbInput && IsDigit(p[1])) {
            if (end - p < 4 && !final)
                break;
            if (end - p >= 4 && IsLead(p[2]) && IsDigit(p[3])) {
                out = CopyNotChar(stream, FindingKind::FourByte, p, 4, out);
                p += 4;
                continue;
            }
        }
        // A trail byte out of range may be ASCII or the lead byte of the
        // next character: reading goes on right after the lead byte.
        out = CopyNotChar(stream, FindingKind::NotChar, p, 1, out);
        ++p;
    }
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
