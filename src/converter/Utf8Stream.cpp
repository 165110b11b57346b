#include "converter/Utf8Stream.h"

#include <algorithm>
#include <cstring>

namespace dravon::converter {

namespace {

// A byte that is never a lead byte of GBK or code page 950: the legacy
// stream copies it and tells of it as a byte that is no character.
constexpr unsigned char kPlaceholder = 0x80;
constexpr char32_t kBom = 0xFEFF;

// The UTF-8 sequence at p, by the Unicode Standard's maximal subparts:
// its length with *c its character; minus the length of the longest
// start of a sequence there, at least a byte, that is no sequence; or 0
// for the start of a sequence cut by end.
int Sequence(const unsigned char *p, const unsigned char *end, uint32_t &c)
{
    const unsigned b = *p;
    int length;
    unsigned low = 0x80, high = 0xBF;
    if (b < 0xC2)
        return -1;
    if (b < 0xE0) {
        length = 2;
    } else if (b < 0xF0) {
        length = 3;
        low = b == 0xE0 ? 0xA0 : low;   // overlong
        high = b == 0xED ? 0x9F : high;  // surrogates
    } else if (b < 0xF5) {
        length = 4;
        low = b == 0xF0 ? 0x90 : low;    // overlong
        high = b == 0xF4 ? 0x8F : high;  // past U+10FFFF
    } else {
        return -1;
    }
    c = b & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        if (p + k == end)
            return 0;
        const unsigned t = p[k];
        if (t < (k == 1 ? low : 0x80) || t > (k == 1 ? high : 0xBF))
            return -k;
        c = c << 6 | (t & 0x3F);
    }
    return length;
}

size_t Encode(uint32_t c, unsigned char *out)
{
    if (c < 0x80) {
        out[0] = static_cast<unsigned char>(c);
        return 1;
    }
    if (c < 0x800) {
        out[0] = static_cast<unsigned char>(0xC0 | c >> 6);
        out[1] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 2;
    }
    if (c < 0x10000) {
        out[0] = static_cast<unsigned char>(0xE0 | c >> 12);
        out[1] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
        out[2] = static_cast<unsigned char>(0x80 | (c & 0x3F));
        return 3;
    }
    out[0] = static_cast<unsigned char>(0xF0 | c >> 18);
    out[1] = static_cast<unsigned char>(0x80 | (c >> 12 & 0x3F));
    out[2] = static_cast<unsigned char>(0x80 | (c >> 6 & 0x3F));
    out[3] = static_cast<unsigned char>(0x80 | (c & 0x3F));
    return 4;
}

unsigned CodeOf(const unsigned char *pair)
{
    return static_cast<unsigned>(pair[0] << 8 | pair[1]);
}

}  // namespace

Utf8Stream::Utf8Stream(const Conversion &conversion, const CodeMap &map,
                       const UnicodeSide &side, const Findings &findings,
                       dravon_counts &counts)
    : conversion_(conversion), map_(map), side_(side), findings_(findings), counts_(counts)
{
    // Every finding of the legacy stream comes here, to be told as the
    // stream read and written says it, or not at all.
    innerFindings_.Ask(~0u, Relay, this);
}

void Utf8Stream::Start()
{
    inner_->Start();
    innerCounts_ = dravon_counts{};
    tailSize_ = 0;
    pending_.clear();
    head_ = 0;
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

void Utf8Stream::AddItem(Kind kind, const unsigned char *bytes, size_t size)
{
    Item item{};
    item.at = rendered_.inner + (pending_.size() - head_);
    item.kind = kind;
    item.size = static_cast<uint8_t>(size);
    std::memcpy(item.bytes, bytes, size);
    items_.push_back(item);
    pending_.push_back(kPlaceholder);
}

// Reads the UTF-8 at [in, in + n) into the legacy stream's input; a
// sequence cut by the end stays in the tail unless the input ends there.
// Returns the bytes read.
size_t Utf8Stream::DecodeTail(const unsigned char *in, size_t n, bool final)
{
    const uint16_t *const codeOf = side_.codeOf.data();
    const unsigned char *p = in;
    const unsigned char *const end = in + n;
    while (p < end) {
        // Runs of single bytes, which most text is made of, in one step.
        const unsigned char *q = p;
        while (q < end && *q < 0x80)
            ++q;
        pending_.insert(pending_.end(), p, q);
        p = q;
        if (p == end)
            break;
        uint32_t c = 0;
        int length = Sequence(p, end, c);
        if (length == 0) {
            if (!final)
                break;
            length = -static_cast<int>(end - p);
        }
        if (length < 0) {
            AddItem(Kind::Invalid, p, static_cast<size_t>(-length));
            p += -length;
            continue;
        }
        ++counts_.characters;
        const unsigned code = c < 0x10000 ? codeOf[c] : 0;
        if (code != 0) {
            const unsigned char pair[2] = {static_cast<unsigned char>(code >> 8),
                                           static_cast<unsigned char>(code)};
            pending_.insert(pending_.end(), pair, pair + 2);
        } else {
            const bool bomDropped = c == kBom && !conversion_.utf8Out &&
                                    decoded_ + static_cast<uint64_t>(p - in) == 0;
            AddItem(bomDropped ? Kind::Dropped : Kind::Foreign, p,
                    static_cast<size_t>(length));
        }
        p += length;
    }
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
        const size_t used = DecodeTail(join, held + k, final && all);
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
    const size_t used = DecodeTail(in, n, final);
    decoded_ += used;
    tailSize_ = n - used;
    std::memcpy(tail_, in + used, tailSize_);
}

// The character of pair in, written as o by the legacy stream, as the
// output side writes it; returns its length.
size_t Utf8Stream::WritePair(const unsigned char *in, const unsigned char *o,
                             unsigned char *out) const
{
    if (!conversion_.utf8Out) {
        out[0] = o[0];
        out[1] = o[1];
        return 2;
    }
    // Where the table's counterpart stands, what no charset limits.
    const uint32_t wide = side_.wide[CodeOf(in)];
    const uint32_t c = wide != 0 && std::memcmp(o, &map_.out[SlotOf(in)], 2) == 0
                           ? wide
                           : side_.charOf[CodeOf(o)];
    if (c == 0) {  // no character of the output charset: as it is
        out[0] = o[0];
        out[1] = o[1];
        return 2;
    }
    return Encode(c, out);
}

// Writes the n bytes the legacy stream wrote for its input from rendered_
// on, as the output side writes them; returns the length.
size_t Utf8Stream::Render(size_t n, unsigned char *out)
{
    unsigned char *const start = out;
    const unsigned char *const in = pending_.data() + head_;
    const unsigned char *const o = innerOut_.data();
    const uint32_t *const inputChar = conversion_.utf8In ? side_.inputChar.data() : nullptr;
    uint64_t outer = rendered_.outer;
    auto item = items_.begin();
    const uint64_t at = rendered_.inner;
    for (size_t i = 0; i < n;) {
        if (item != items_.end() && item->at == at + i) {
            switch (item->kind) {
            case Kind::Copied:
                std::memcpy(out, o + i, item->size);
                out += item->size;
                i += item->size;
                break;
            case Kind::Foreign:
                if (!conversion_.utf8Out) {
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
            outer += item->size;
            ++item;
            continue;
        }
        const size_t run = i;
        while (i < n && in[i] < 0x80)
            ++i;
        std::memcpy(out, o + run, i - run);
        out += i - run;
        outer += i - run;
        if (i == n || (item != items_.end() && item->at == at + i))
            continue;
        out += WritePair(in + i, o + i, out);
        if (inputChar != nullptr)
            outer += inputChar[CodeOf(in + i)] < 0x800 ? 2 : 3;
        else
            outer += 2;
        i += 2;
    }
    items_.erase(items_.begin(), item);
    rendered_.inner += n;
    rendered_.outer = outer;
    head_ += n;
    if (head_ == pending_.size()) {
        pending_.clear();
        head_ = 0;
    } else if (head_ >= size_t{1} << 16 && 2 * head_ >= pending_.size()) {
        pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(head_));
        head_ = 0;
    }
    return static_cast<size_t>(out - start);
}

// The offset in the stream as read of the legacy stream's at, which is
// no earlier than the last finding's.
uint64_t Utf8Stream::OuterOffset(uint64_t at)
{
    if (!conversion_.utf8In)
        return at;
    if (found_.inner < rendered_.inner)
        found_ = rendered_;
    auto item = std::lower_bound(items_.begin(), items_.end(), found_.inner,
                                 [](const Item &x, uint64_t y) { return x.at < y; });
    uint64_t i = found_.inner, outer = found_.outer;
    while (i < at) {
        if (item != items_.end() && item->at == i) {
            outer += item->size;
            ++i;
            ++item;
            continue;
        }
        const unsigned char *p = Pending(i);
        if (*p < 0x80) {
            ++outer;
            ++i;
        } else {
            outer += side_.inputChar[CodeOf(p)] < 0x800 ? 2 : 3;
            i += 2;
        }
    }
    found_ = Place{at, outer};
    return outer;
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
    const uint64_t offset = OuterOffset(f.offset);
    if (sequence) {
        // A placeholder: invalid UTF-8, or a character the legacy
        // encoding lacks.
        const auto item = std::lower_bound(
            items_.begin(), items_.end(), f.offset,
            [](const Item &x, uint64_t y) { return x.at < y; });
        if (item->kind == Kind::Invalid)
            findings_.Tell(counts_, DRAVON_FINDING_NOT_CHAR, at, offset, item->bytes,
                           item->size, item->bytes, item->size);
        if (item->kind == Kind::Foreign && !conversion_.utf8Out) {
            const unsigned char square[2] = {
                static_cast<unsigned char>(conversion_.outSquare >> 8),
                static_cast<unsigned char>(conversion_.outSquare)};
            findings_.Tell(counts_, DRAVON_FINDING_SQUARE, at, offset, item->bytes,
                           item->size, square, 2);
        }
        return;
    }
    // A character's finding; the square is written only to a legacy side.
    if (f.kind == DRAVON_FINDING_SQUARE && conversion_.utf8Out)
        return;
    unsigned char input[4], output[4];
    const unsigned char *in = f.input;
    size_t inSize = f.input_size;
    if (conversion_.utf8In) {
        inSize = Encode(side_.inputChar[CodeOf(f.input)], input);
        in = input;
    }
    const size_t outSize = WritePair(f.input, f.output, output);
    findings_.Tell(counts_, f.kind, at, offset, in, inSize, output, outSize, f.note);
}

size_t Utf8Stream::Feed(const unsigned char *in, size_t n, unsigned char *out)
{
    counts_.bytes += n;
    const size_t before = pending_.size();
    if (conversion_.utf8In)
        Decode(in, n, false);
    else
        pending_.insert(pending_.end(), in, in + n);
    const size_t added = pending_.size() - before;
    innerOut_.resize(inner_->Held() + added);
    const size_t written = inner_->Feed(pending_.data() + before, added, innerOut_.data());
    if (!conversion_.utf8In)
        counts_.characters = innerCounts_.characters;
    return Render(written, out);
}

size_t Utf8Stream::Finish(unsigned char *out)
{
    const size_t before = pending_.size();
    if (tailSize_ > 0) {
        AddItem(Kind::Invalid, tail_, tailSize_);
        tailSize_ = 0;
    }
    const size_t added = pending_.size() - before;
    innerOut_.resize(inner_->Held() + added);
    size_t written =
        added > 0 ? inner_->Feed(pending_.data() + before, added, innerOut_.data()) : 0;
    written += inner_->Finish(innerOut_.data() + written);
    if (!conversion_.utf8In)
        counts_.characters = innerCounts_.characters;
    return Render(written, out);
}

}  // namespace dravon::converter
