#include "Phrases.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dravon::conv {

namespace {

// Bit 1: a lead byte, bit 2: a trail byte of either encoding.
constexpr struct ByteKinds {
    uint8_t kind[256];
    constexpr ByteKinds() : kind{}
    {
        for (unsigned b = 0; b < 256; ++b)
            kind[b] = static_cast<uint8_t>((b >= 0x81 && b <= 0xFE ? 1 : 0) |
                                           (b >= 0x40 && b <= 0xFE && b != 0x7F ? 2 : 0));
    }
} kBytes;

// A byte pair that can be a two-byte character of either encoding.
bool IsPair(const unsigned char *p)
{
    return (kBytes.kind[p[0]] & 1) != 0 && (kBytes.kind[p[1]] & 2) != 0;
}

// Source order: byte by byte, a prefix first.  Both have two bytes or
// more; the first two mostly decide.
bool Before(const unsigned char *a, size_t an, const unsigned char *b, size_t bn)
{
    const unsigned ka = static_cast<unsigned>(a[0] << 8 | a[1]);
    const unsigned kb = static_cast<unsigned>(b[0] << 8 | b[1]);
    if (ka != kb)
        return ka < kb;
    const int c = std::memcmp(a + 2, b + 2, std::min(an, bn) - 2);
    return c < 0 || (c == 0 && an < bn);
}

// Keys differ mostly in a few bits of each byte: mix them all into the
// low bits, which pick the slot.
uint32_t Hash(uint32_t key)
{
    key ^= key >> 16;
    key *= 0x85EBCA6Bu;
    key ^= key >> 13;
    key *= 0xC2B2AE35u;
    return key ^ (key >> 16);
}


}  // namespace

bool Phrases::Load(const char *path, std::string &error)
{
    std::vector<unsigned char> data;
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        const int openError = errno;
        Parse({}, error);
        error = std::strerror(openError);
        return false;
    }
    // Read in one go where the size is known, in pieces otherwise.
    long size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        size = std::ftell(f);
        std::rewind(f);
    }
    if (size > 0)
        data.resize(static_cast<size_t>(size));
    size_t got = size > 0 ? std::fread(data.data(), 1, data.size(), f) : 0;
    data.resize(got);
    unsigned char buffer[1 << 16];
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        data.insert(data.end(), buffer, buffer + got);
    const bool failed = std::ferror(f) != 0;
    const int readError = errno;
    std::fclose(f);
    if (failed) {
        Parse({}, error);
        error = std::strerror(readError);
        return false;
    }
    return Parse(std::move(data), error);
}

bool Phrases::Parse(std::vector<unsigned char> data, std::string &error)
{
    data_ = std::move(data);
    entries_.clear();
    slots_.assign(16, Slot{0, 0, 0});
    filter_.assign(kFilterBits / 64, 0);
    info_.assign(0x10000, 0);
    single_.assign(0x10000, 0);
    offsets_.assign(0x10000, 0);
    longest_ = 0;

    auto fail = [&](size_t line, const char *what) {
        error = "line " + std::to_string(line) + ": " + what;
        entries_.clear();
        slots_.assign(16, Slot{0, 0, 0});
        std::fill(filter_.begin(), filter_.end(), 0);
        std::fill(info_.begin(), info_.end(), 0);
        std::fill(single_.begin(), single_.end(), 0);
        std::fill(offsets_.begin(), offsets_.end(), 0);
        longest_ = 0;
        return false;
    };
    if (data_.size() > UINT32_MAX)
        return fail(0, "the file is too large");

    const unsigned char *base = data_.data();
    const unsigned char *const end = base + data_.size();
    const unsigned char *lastSource = nullptr;
    size_t lastBytes = 0;
    size_t line = 0;
    size_t groups = 0;
    entries_.reserve(data_.size() / 12);
    // One pass, a pair at a time, so that loading stays small beside
    // converting even a short file: the doubtful characters come first,
    // then the phrases, each part in source order.
    for (const unsigned char *p = base; p < end;) {
        ++line;
        if (*p == '#') {
            if (lastSource != nullptr)
                return fail(line, "a comment after the first entry");
            const void *lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
            if (lf == nullptr)
                return fail(line, "no line feed at the end");
            p = static_cast<const unsigned char *>(lf) + 1;
            continue;
        }
        const unsigned char *start = p;
        const auto *tab = static_cast<const unsigned char *>(
            std::memchr(p, '\t', std::min<size_t>(static_cast<size_t>(end - p), 2 * kMaxPhraseChars + 1)));
        if (tab == nullptr) {
            const void *lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
            if (lf != nullptr && static_cast<size_t>(static_cast<const unsigned char *>(lf) - p) > 2 * kMaxPhraseChars)
                return fail(line, "a phrase longer than 32 characters");
            return fail(line, "expected SOURCE, a tab and TARGET");
        }
        const size_t bytes = static_cast<size_t>(tab - start);
        const unsigned char *target = tab + 1;
        p = target + bytes;
        if (p >= end || *p != '\n') {
            const void *lf = std::memchr(target, '\n', static_cast<size_t>(end - target));
            return fail(line, lf == nullptr ? "no line feed at the end"
                                            : "the two sides differ in length");
        }
        ++p;
        if (bytes == 0 || bytes % 2 != 0)
            return fail(line, "not whole two-byte characters");
        if (lastSource != nullptr && (lastBytes == 2) == (bytes == 2)
                ? !Before(lastSource, lastBytes, start, bytes)
                : lastBytes > 2 && bytes == 2)
            return fail(line, "out of order or given twice");
        lastSource = start;
        lastBytes = bytes;
        if (bytes == 2) {
            if (!IsPair(start) || !IsPair(target))
                return fail(line, "not whole two-byte characters");
            single_[Key(start)] = Key(target);
            info_[Key(start)] |= kDoubtful;
            continue;
        }
        bool covers = false;
        for (size_t i = 0; i < bytes; i += 2) {
            if (!IsPair(start + i) || !IsPair(target + i))
                return fail(line, "not whole two-byte characters");
            const uint16_t key = Key(start + i);
            if ((info_[key] & kDoubtful) != 0) {
                covers = true;
                offsets_[key] |= uint32_t{1} << (i / 2);
            }
        }
        if (!covers)
            return fail(line, "a phrase covers no character with several counterparts");
        uint8_t &info = info_[Key(start)];
        info = static_cast<uint8_t>((info & kDoubtful) |
                                    std::max<size_t>(info & ~kDoubtful, bytes / 2));
        if (entries_.empty() || Key4(start) != Key4(base + entries_.back().source))
            ++groups;
        entries_.push_back({static_cast<uint32_t>(start - base),
                            static_cast<uint32_t>(target - base),
                            static_cast<uint32_t>(bytes)});
        longest_ = std::max(longest_, bytes / 2);
    }

    // Phrases sharing their first two characters are neighbours in source
    // order.
    size_t size2 = 16;
    while (size2 < 2 * groups)
        size2 *= 2;
    slots_.assign(size2, Slot{0, 0, 0});
    for (size_t k = 0; k < entries_.size();) {
        const uint32_t key = Key4(base + entries_[k].source);
        size_t next = k + 1;
        while (next < entries_.size() && Key4(base + entries_[next].source) == key)
            ++next;
        size_t h = Hash(key) & (size2 - 1);
        while (slots_[h].key != 0)
            h = (h + 1) & (size2 - 1);
        slots_[h] = Slot{key, static_cast<uint32_t>(k), static_cast<uint32_t>(next)};
        const uint32_t bit = FilterBit(key);
        filter_[bit / 64] |= uint64_t{1} << (bit % 64);
        k = next;
    }
    return true;
}

const Phrases::Slot *Phrases::Find(uint32_t key) const
{
    const size_t mask = slots_.size() - 1;
    for (size_t h = Hash(key) & mask;; h = (h + 1) & mask) {
        if (slots_[h].key == key)
            return &slots_[h];
        if (slots_[h].key == 0)
            return nullptr;
    }
}

size_t Phrases::LongestAt(const unsigned char *in, size_t i, size_t n, const Entry *&hit) const
{
    const unsigned char *at = in + 2 * i;
    if (n - i < 2)
        return 0;
    const uint32_t key = Key4(at);
    const Slot *slot = Find(key);
    if (slot == nullptr)
        return 0;
    const size_t room = 2 * (n - i);
    size_t best = 0;
    for (uint32_t k = slot->begin; k < slot->end; ++k) {
        const Entry &e = entries_[k];
        if (e.bytes > room || e.bytes <= best)
            continue;
        // Phrases are short: a plain loop beats a call.
        const unsigned char *s = data_.data() + e.source;
        size_t j = 4;
        while (j < e.bytes && s[j] == at[j])
            ++j;
        if (j == e.bytes) {
            best = e.bytes;
            hit = &e;
        }
    }
    return best;
}

size_t Phrases::Convert(const unsigned char *in, size_t n, unsigned char *out, bool more,
                        Alone alone, void *context) const
{
    const uint8_t *info = info_.data();
    const size_t chars = n / 2;
    // Decisions at positions below limit see all the text they need.
    size_t limit = chars;
    if (more && longest_ > 1)
        limit = chars >= longest_ ? chars - longest_ + 1 : 0;
    size_t free = 0;  // no match covers it, and none before it reaches past it
    for (;;) {
        size_t p = free;
        while (p < chars && (info[Key(in + 2 * p)] & kDoubtful) == 0)
            ++p;
        if (p == chars)
            return more ? 2 * std::max(free, limit) : n;
        // Every phrase covers a doubtful character, and none lies between
        // free and p, so a phrase starting before p must reach p and hold
        // p's character at p's distance from its start: only the
        // distances in p's offsets are tried, the farthest first.  The
        // first match there is the greedy one, and it covers p.
        const uint16_t key = Key(in + 2 * p);
        const size_t reach = p - free;
        uint32_t candidates = offsets_[key];
        if (reach < 31)
            candidates &= (uint32_t{2} << reach) - 1;
        candidates &= ~uint32_t{1};  // distance 0 is p itself, tried last
        bool matched = false;
        while (candidates != 0) {
            const size_t distance = 31 - static_cast<size_t>(__builtin_clz(candidates));
            candidates &= ~(uint32_t{1} << distance);
            const size_t i = p - distance;
            if (i >= limit)
                return 2 * std::max(free, limit);
            if (static_cast<size_t>(info[Key(in + 2 * i)] & ~kDoubtful) <= distance ||
                !MayStart(in + 2 * i))
                continue;
            const Entry *hit = nullptr;
            const size_t bytes = LongestAt(in, i, chars, hit);
            if (bytes != 0) {
                std::memcpy(out + 2 * i, data_.data() + hit->target, bytes);
                free = i + bytes / 2;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (p >= limit)
            return 2 * std::max(free, limit);
        const Entry *hit = nullptr;
        const size_t bytes =
            (offsets_[key] & 1) != 0 && p + 1 < chars && MayStart(in + 2 * p) ? LongestAt(in, p, chars, hit) : 0;
        if (bytes != 0) {
            std::memcpy(out + 2 * p, data_.data() + hit->target, bytes);
            free = p + bytes / 2;
            continue;
        }
        out[2 * p] = static_cast<unsigned char>(single_[key] >> 8);
        out[2 * p + 1] = static_cast<unsigned char>(single_[key]);
        if (alone != nullptr)
            alone(context, 2 * p);
        free = p + 1;
    }
}

}  // namespace dravon::conv
