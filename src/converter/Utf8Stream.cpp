#include "converter/Utf8Stream.h"

#include <algorithm>
#include <cstring>

#include "converter/Utf8.h"

namespace dravon::converter {

namespace {

// A byte that is never a lead byte of GBK or code page 950: the legacy
// stream copies it and tells of it as a byte that is no character.
constexpr unsigned char kPlaceholder = 0x80;
constexpr char32_t kBom = 0xFEFF;

// Input is read a slice at a time, so that what the stream keeps has a
// bound, made room for when it is opened: converting allocates nothing.
constexpr size_t kSlice = 16384;
// The legacy stream's input not yet written out: what the legacy stream
// holds, a slice, a tail read with it and the placeholder of a tail at
// the end.
constexpr size_t kRoom = kNoticeBytes + kMaxCarry + kSlice + 8;

unsigned CodeOf(const unsigned char *pair)
{
    return static_cast<unsigned>(pair[0] << 8 | pair[1]);
}

// A character's UTF-8 in the four bytes of a word as memory holds them
// (written with one store), 0 for none.
uint32_t Packed(uint32_t c)
{
    if (c == 0)
        return 0;
    unsigned char bytes[4] = {};
    EncodeUtf8(c, bytes);
    uint32_t word;
    std::memcpy(&word, bytes, 4);
    return word;
}

// The length of a sequence by its first byte.
size_t LengthOf(unsigned char first)
{
    return first < 0x80 ? 1 : first < 0xE0 ? 2 : first < 0xF0 ? 3 : 4;
}

// The character of pair in, written as o by the legacy stream, in UTF-8:
// where the table's counterpart stands, what no charset limits (wideOf),
// else o's character; o as it is where o is none.  Stores four bytes,
// a pair's room; returns the end of what it wrote.
inline unsigned char *WriteUtf8(const unsigned char *in, const unsigned char *o,
                                unsigned char *out, const uint32_t *utf8Of,
                                const uint32_t *wideOf, const uint16_t *tableOut)
{
    uint16_t written;
    std::memcpy(&written, o, 2);
    const uint32_t wide = wideOf[CodeOf(in)];
    const uint32_t bytes =
        wide != 0 && written == tableOut[SlotOf(in)] ? wide : utf8Of[CodeOf(o)];
    if (bytes == 0) {
        out[0] = o[0];
        out[1] = o[1];
        return out + 2;
    }
    std::memcpy(out, &bytes, 4);
    return out + LengthOf(out[0]);
}

}  // namespace

Utf8Stream::Utf8Stream(const Conversion &conversion, const CodeMap &map,
                       const UnicodeSide &side, const Findings &findings,
                       dravon_counts &counts)
    : conversion_(conversion), map_(map), side_(side), findings_(findings),
      counts_(counts)
{
    // Every finding of the legacy stream comes here, to be told as the
    // stream read and written says it, or not at all.
    innerFindings_.Ask(~0u, Relay, this);
    pending_.reserve(kRoom);
    innerOut_.resize(kRoom);
    items_.reserve(kRoom);
    if (conversion_.utf8Out) {
        utf8Of_.resize(0x10000);
        wideOf_.resize(0x10000);
        for (size_t code = 0; code < 0x10000; ++code) {
            utf8Of_[code] = Packed(side_.charOf[code]);
            wideOf_[code] = Packed(side_.wide[code]);
        }
    }
}

void Utf8Stream::Start()
{
    inner_->Start();
    innerCounts_ = dravon_counts{};
    tailSize_ = 0;
    pending_.clear();
    items_.clear();
    rendered_ = found_ = Place{};
    decoded_ = 0;
}

size_t Utf8Stream::MaxOutput(size_t n) const
{
    // A character or sequence is at most twice as long written as read
    // (GBK's two bytes as four of UTF-8), and what is held at most four
    // times (a placeholder's byte for four bytes of input).
    const size_t held = tailSize_ + inner_->Held();
    if (n > (SIZE_MAX - 4 * held) / 2)
        return SIZE_MAX;
    return 2 * n + 4 * held;
}

unsigned char *Utf8Stream::AddItem(Kind kind, const unsigned char *bytes, size_t size,
                                   unsigned char *w)
{
    Item item{};
    item.at = rendered_.inner + static_cast<uint64_t>(w - pending_.data());
    item.kind = kind;
    item.size = static_cast<uint8_t>(size);
    std::memcpy(item.bytes, bytes, size);
    items_.push_back(item);
    *w = kPlaceholder;
    return w + 1;
}

// Reads the UTF-8 at [in, in + n) into the legacy stream's input, which
// it makes as long as that at most; a sequence cut by the end stays in
// the tail unless the input ends there.  Returns the bytes read.
size_t Utf8Stream::DecodeRun(const unsigned char *in, size_t n, bool final)
{
    const uint16_t *const codeOf = side_.codeOf.data();
    const unsigned char *p = in;
    const unsigned char *const end = in + n;
    const size_t before = pending_.size();
    pending_.resize(before + n);
    unsigned char *w = pending_.data() + before;
    uint64_t characters = 0;
    while (p < end) {
        unsigned b = *p;
        if (b < 0x80) {
            *w++ = static_cast<unsigned char>(b);
            ++p;
            continue;
        }
        uint32_t c = 0;
        int length;
        // Three bytes without the exceptions of E0 and ED, as most Chinese
        // characters are, straight away.
        if (b >= 0xE1 && b <= 0xEF && b != 0xED && end - p >= 3 &&
            (p[1] & 0xC0) == 0x80 && (p[2] & 0xC0) == 0x80) {
            c = (b & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
            length = 3;
        } else {
            length = Utf8Sequence(p, end, c);
        }
        if (length == 0) {
            if (!final)
                break;
            length = -static_cast<int>(end - p);
        }
        if (length < 0) {
            w = AddItem(Kind::Invalid, p, static_cast<size_t>(-length), w);
            p += -length;
            continue;
        }
        ++characters;
        const unsigned code = c < 0x10000 ? codeOf[c] : 0;
        if (code != 0) {
            w[0] = static_cast<unsigned char>(code >> 8);
            w[1] = static_cast<unsigned char>(code);
            w += 2;
        } else {
            const bool bomDropped = c == kBom && !conversion_.utf8Out &&
                                    decoded_ + static_cast<uint64_t>(p - in) == 0;
            w = AddItem(bomDropped ? Kind::Dropped : Kind::Foreign, p,
                        static_cast<size_t>(length), w);
        }
        p += length;
    }
    counts_.characters += characters;
    pending_.resize(static_cast<size_t>(w - pending_.data()));
    return static_cast<size_t>(p - in);
}

void Utf8Stream::Decode(const unsigned char *in, size_t n, bool final)
{
    if (tailSize_ > 0) {
        // The tail and the next bytes, as many as a sequence starting in
        // the tail can need, read together.
        unsigned char join[8];
        const size_t held = tailSize_;
        const size_t k = std::min<size_t>(n, 3);
        std::memcpy(join, tail_, held);
        std::memcpy(join + held, in, k);
        const bool all = k == n;
        const size_t used = DecodeRun(join, held + k, final && all);
        tailSize_ = 0;
        if (all) {
            tailSize_ = held + k - used;
            std::memcpy(tail_, join + used, tailSize_);
            decoded_ += used;
            return;
        }
        decoded_ += used;
        in += used - held;
        n -= used - held;
    }
    const size_t used = DecodeRun(in, n, final);
    decoded_ += used;
    tailSize_ = n - used;
    std::memcpy(tail_, in + used, tailSize_);
}

// The character of pair in, written as o by the legacy stream, as the
// output side writes it; returns the end of what it wrote.
unsigned char *Utf8Stream::WritePair(const unsigned char *in, const unsigned char *o,
                                     unsigned char *out) const
{
    if (!conversion_.utf8Out) {
        out[0] = o[0];
        out[1] = o[1];
        return out + 2;
    }
    return WriteUtf8(in, o, out, utf8Of_.data(), wideOf_.data(), map_.out);
}

// Writes the n bytes the legacy stream wrote for its input from rendered_
// on, as the output side writes them; returns the length.
size_t Utf8Stream::Render(size_t n, unsigned char *out)
{
    unsigned char *const start = out;
    const unsigned char *const in = pending_.data();
    const unsigned char *const o = innerOut_.data();
    const bool utf8Out = conversion_.utf8Out;
    const uint32_t *const utf8Of = utf8Of_.data();
    const uint32_t *const wideOf = wideOf_.data();
    const uint16_t *const tableOut = map_.out;
    const uint64_t at = rendered_.inner;
    auto item = items_.begin();
    // Where the next item is in this output, n past its end.
    auto nextItem = [&] {
        return item != items_.end() && item->at - at < n
                   ? static_cast<size_t>(item->at - at)
                   : n;
    };
    size_t next = nextItem();
    for (size_t i = 0; i < n;) {
        if (i == next) {
            switch (item->kind) {
            case Kind::Copied:
                std::memcpy(out, o + i, item->size);
                out += item->size;
                i += item->size;
                break;
            case Kind::Foreign:
                if (!utf8Out) {
                    out[0] = static_cast<unsigned char>(conversion_.outSquare >> 8);
                    out[1] = static_cast<unsigned char>(conversion_.outSquare);
                    out += 2;
                    ++i;
                    break;
                }
                [[fallthrough]];
            case Kind::Invalid:
                std::memcpy(out, item->bytes, item->size);
                out += item->size;
                ++i;
                break;
            case Kind::Dropped: ++i; break;
            }
            ++item;
            next = nextItem();
            continue;
        }
        if (in[i] < 0x80) {
            *out++ = o[i++];
            continue;
        }
        if (utf8Out) {
            out = WriteUtf8(in + i, o + i, out, utf8Of, wideOf, tableOut);
        } else {
            out[0] = o[i];
            out[1] = o[i + 1];
            out += 2;
        }
        i += 2;
    }
    items_.erase(items_.begin(), item);
    // What is still held moves to the front, for the next slice.
    const size_t held = pending_.size() - n;
    std::memmove(pending_.data(), pending_.data() + n, held);
    pending_.resize(held);
    rendered_.inner += n;
    // The input's offset there: what was read less what is still held.
    rendered_.outer = conversion_.utf8In ? decoded_ - OuterLength(rendered_.inner,
                                                                  rendered_.inner + held)
                                         : rendered_.inner;
    return static_cast<size_t>(out - start);
}

// How many bytes of UTF-8 input the legacy stream's [from, to) was read
// from; from is no earlier than rendered_.
uint64_t Utf8Stream::OuterLength(uint64_t from, uint64_t to) const
{
    auto item = std::lower_bound(items_.begin(), items_.end(), from,
                                 [](const Item &x, uint64_t y) { return x.at < y; });
    uint64_t length = 0;
    for (uint64_t i = from; i < to;) {
        if (item != items_.end() && item->at == i) {
            length += item->size;
            ++i;
            ++item;
            continue;
        }
        const unsigned char *p = Pending(i);
        if (*p < 0x80) {
            ++length;
            ++i;
        } else {
            length += side_.inputChar[CodeOf(p)] < 0x800 ? 2 : 3;
            i += 2;
        }
    }
    return length;
}

// The offset in the stream as read of the legacy stream's at, which is
// no earlier than the last finding's.
uint64_t Utf8Stream::OuterOffset(uint64_t at)
{
    if (!conversion_.utf8In)
        return at;
    if (found_.inner < rendered_.inner)
        found_ = rendered_;
    found_ = Place{at, found_.outer + OuterLength(found_.inner, at)};
    return found_.outer;
}

void Utf8Stream::Relay(void *context, const dravon_finding *finding)
{
    static_cast<Utf8Stream *>(context)->Tell(*finding);
}

void Utf8Stream::Tell(const dravon_finding &f)
{
    const Position at{f.line, f.column};
    const bool sequence =
        f.kind == DRAVON_FINDING_NOT_CHAR || f.kind == DRAVON_FINDING_FOUR_BYTE;
    if (!conversion_.utf8In && sequence) {
        // Copied by the legacy stream, and so by this one.
        Item item{};
        item.at = f.offset;
        item.kind = Kind::Copied;
        item.size = static_cast<uint8_t>(f.input_size);
        items_.push_back(item);
        findings_.Tell(counts_, f.kind, at, f.offset, f.input, f.input_size, f.input,
                       f.input_size);
        return;
    }
    // What is not told is only counted, and its place is not worked out.
    if (sequence) {
        // A placeholder: invalid UTF-8, or a character the legacy
        // encoding lacks, the square in legacy output.
        const auto item =
            std::lower_bound(items_.begin(), items_.end(), f.offset,
                             [](const Item &x, uint64_t y) { return x.at < y; });
        const unsigned char square[2] = {
            static_cast<unsigned char>(conversion_.outSquare >> 8),
            static_cast<unsigned char>(conversion_.outSquare)};
        const bool invalid = item->kind == Kind::Invalid;
        if (!invalid && (item->kind != Kind::Foreign || conversion_.utf8Out))
            return;
        const int32_t kind = invalid ? DRAVON_FINDING_NOT_CHAR : DRAVON_FINDING_SQUARE;
        if (!findings_.Asked(kind)) {
            ++counts_.findings[kind];
            return;
        }
        findings_.Tell(counts_, kind, at, OuterOffset(f.offset), item->bytes, item->size,
                       invalid ? item->bytes : square, invalid ? item->size : 2);
        return;
    }
    // A character's finding; the square is written only to a legacy side.
    if (f.kind == DRAVON_FINDING_SQUARE && conversion_.utf8Out)
        return;
    if (!findings_.Asked(f.kind)) {
        ++counts_.findings[f.kind];
        return;
    }
    const uint64_t offset = OuterOffset(f.offset);
    unsigned char input[4], output[4];
    const unsigned char *in = f.input;
    size_t inSize = f.input_size;
    if (conversion_.utf8In) {
        inSize = EncodeUtf8(side_.inputChar[CodeOf(f.input)], input);
        in = input;
    }
    const size_t outSize =
        static_cast<size_t>(WritePair(f.input, f.output, output) - output);
    findings_.Tell(counts_, f.kind, at, offset, in, inSize, output, outSize, f.note);
}

size_t Utf8Stream::Feed(const unsigned char *in, size_t n, unsigned char *out)
{
    unsigned char *const start = out;
    for (size_t take; n > 0; in += take, n -= take) {
        take = std::min(n, kSlice);
        counts_.bytes += take;
        const size_t before = pending_.size();
        if (conversion_.utf8In)
            Decode(in, take, false);
        else
            pending_.insert(pending_.end(), in, in + take);
        const size_t written = inner_->Feed(pending_.data() + before,
                                            pending_.size() - before, innerOut_.data());
        if (!conversion_.utf8In)
            counts_.characters = innerCounts_.characters;
        out += Render(written, out);
    }
    return static_cast<size_t>(out - start);
}

size_t Utf8Stream::Finish(unsigned char *out)
{
    const size_t before = pending_.size();
    if (tailSize_ > 0) {
        pending_.resize(before + 1);
        AddItem(Kind::Invalid, tail_, tailSize_, pending_.data() + before);
        decoded_ += tailSize_;
        tailSize_ = 0;
    }
    const size_t added = pending_.size() - before;
    size_t written =
        added > 0 ? inner_->Feed(pending_.data() + before, added, innerOut_.data()) : 0;
    written += inner_->Finish(innerOut_.data() + written);
    if (!conversion_.utf8In)
        counts_.characters = innerCounts_.characters;
    return Render(written, out);
}

}  // namespace dravon::converter
