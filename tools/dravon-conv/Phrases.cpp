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

namespace {

// The whole file at path in data; false with error set otherwise.
bool ReadFile(const char *path, std::vector<unsigned char> &data, std::string &error)
{
    data.clear();
    FILE *f = std::fopen(path, "rb");
    if (f == nullptr) {
        error = std::strerror(errno);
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
        error = std::strerror(readError);
        return false;
    }
    return true;
}

}  // namespace

void Phrases::Clear()
{
    data_.clear();
    lines_ = nullptr;
    linesEnd_ = nullptr;
    phrases_ = 0;
    slots_.assign(8 * 16, 0);
    slotsAt_ = slots_.data();
    slotMask_ = 15;
    filter_.assign(1, 0);
    filterAt_ = filter_.data();
    filterShift_ = 29;
    doubtful_.assign(0x10000 / 64, 0);
    single_.assign(0x10000, 0);
    offsets_.assign(0x10000, 0);
    longest_ = 0;
}

bool Phrases::Load(const char *path, std::string &error)
{
    std::vector<unsigned char> data;
    if (!ReadFile(path, data, error)) {
        Clear();
        return false;
    }
    return Parse(std::move(data), error);
}

bool Phrases::LoadIndex(const char *path, std::string &error)
{
    std::vector<unsigned char> data;
    if (!ReadFile(path, data, error)) {
        Clear();
        return false;
    }
    return ParseIndex(std::move(data), error);
}

bool Phrases::Parse(std::vector<unsigned char> data, std::string &error)
{
    Clear();
    data_ = std::move(data);
    lines_ = data_.data();
    linesEnd_ = lines_ + data_.size();
    filter_.assign((size_t{1} << kFilterLog2) / 8, 0);
    filterAt_ = filter_.data();
    filterShift_ = 32 - kFilterLog2;

    auto fail = [&](size_t line, const char *what) {
        error = "line " + std::to_string(line) + ": " + what;
        Clear();
        return false;
    };
    if (data_.size() > UINT32_MAX)
        return fail(0, "the file is too large");

    const unsigned char *base = data_.data();
    const unsigned char *const end = base + data_.size();
    const unsigned char *lastSource = nullptr;
    size_t lastBytes = 0;
    size_t line = 0;
    std::vector<Slot> groupList;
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
        const auto *tab = static_cast<const unsigned char *>(std::memchr(
            p, '\t',
            std::min<size_t>(static_cast<size_t>(end - p), 2 * kMaxPhraseChars + 1)));
        if (tab == nullptr) {
            const void *lf = std::memchr(p, '\n', static_cast<size_t>(end - p));
            if (lf != nullptr &&
                static_cast<size_t>(static_cast<const unsigned char *>(lf) - p) >
                    2 * kMaxPhraseChars)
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
            doubtful_[Key(start) / 64] |= uint64_t{1} << (Key(start) % 64);
            continue;
        }
        bool covers = false;
        for (size_t i = 0; i < bytes; i += 2) {
            if (!IsPair(start + i) || !IsPair(target + i))
                return fail(line, "not whole two-byte characters");
            if (Doubtful(start + i)) {
                covers = true;
                const uint16_t key = Key(start + i);
                offsets_[key] |= uint32_t{1} << (i / 2);
                const uint32_t bit = FilterHash(Key4(start), key, i / 2) >> filterShift_;
                filter_[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
            }
        }
        if (!covers)
            return fail(line, "a phrase covers no character with several counterparts");
        if (groupList.empty() || Key4(start) != groupList.back().key)
            groupList.push_back(
                Slot{Key4(start), static_cast<uint32_t>(start - base), 0});
        ++groupList.back().count;
        ++phrases_;
        longest_ = std::max(longest_, bytes / 2);
    }

    size_t size2 = 16;
    while (size2 < 2 * groupList.size())
        size2 *= 2;
    std::vector<Slot> slots(size2, Slot{0, 0, 0});
    for (const Slot &group : groupList) {
        size_t h = Hash(group.key) & (size2 - 1);
        while (slots[h].key != 0)
            h = (h + 1) & (size2 - 1);
        slots[h] = group;
    }
    slots_.resize(8 * size2);
    for (size_t h = 0; h < size2; ++h) {
        if (slots[h].count > 0xFF || slots[h].begin > 0xFFFFFF)
            return fail(line, "too many phrases start with the same two characters");
        const uint32_t words[2] = {slots[h].key, slots[h].begin << 8 | slots[h].count};
        for (size_t w = 0; w < 2; ++w)
            for (size_t b = 0; b < 4; ++b)
                slots_[8 * h + 4 * w + b] = static_cast<unsigned char>(words[w] >> 8 * b);
    }
    slotsAt_ = slots_.data();
    slotMask_ = size2 - 1;
    return true;
}

bool Phrases::ParseIndex(std::vector<unsigned char> data, std::string &error)
{
    if (!UseIndex(data.data(), data.size(), error))
        return false;
    // The vector's buffer moves with it.
    data_ = std::move(data);
    return true;
}

bool Phrases::UseIndex(const unsigned char *bytes, size_t size, std::string &error)
{
    Clear();
    auto fail = [&](const char *what) {
        error = what;
        Clear();
        return false;
    };
    // "DRAVONPX", then version 1, the longest phrase in characters, the
    // counts of doubtful characters, slots and phrases, the length of
    // the lines and the filter's bits as a power of two; the doubtful
    // characters (pair, counterpart, offsets), the filter, the slots and
    // the lines.
    constexpr size_t kHeader = 8 + 7 * 4;
    if (size < kHeader || std::memcmp(bytes, "DRAVONPX", 8) != 0)
        return fail("not a phrase index");
    const unsigned char *p = bytes + 8;
    if (U32At(p) != 1)
        return fail("a phrase index of another version");
    const uint32_t longest = U32At(p + 4), doubts = U32At(p + 8), slots = U32At(p + 12),
                   phrases = U32At(p + 16), lineBytes = U32At(p + 20),
                   filterLog2 = U32At(p + 24);
    if (longest > kMaxPhraseChars || doubts > 0x10000 || slots < 16 ||
        slots > (1u << 24) || (slots & (slots - 1)) != 0 || filterLog2 < 3 ||
        filterLog2 > 24)
        return fail("a phrase index with impossible counts");
    const size_t filterBytes = (size_t{1} << filterLog2) / 8;
    const size_t doubtAt = kHeader, filterAt = doubtAt + 8 * size_t{doubts},
                 slotAt = filterAt + filterBytes, lineAt = slotAt + 8 * size_t{slots};
    if (size != lineAt + lineBytes)
        return fail("a phrase index of the wrong size");

    const unsigned char *const base = bytes;
    for (size_t k = 0; k < doubts; ++k) {
        const unsigned char *d = base + doubtAt + 8 * k;
        const unsigned char pair[2] = {d[1], d[0]};
        const uint16_t key = static_cast<uint16_t>(d[0] | d[1] << 8);
        doubtful_[key / 64] |= uint64_t{1} << (key % 64);
        single_[key] = static_cast<uint16_t>(d[2] | d[3] << 8);
        offsets_[key] = U32At(d + 4);
        if (!IsPair(pair))
            return fail("a phrase index with a doubtful character that is none");
    }
    // Nothing else is checked here, so that loading stays one read:
    // LongestAt keeps within the lines and Find within the slots, so a
    // damaged index converts wrongly but never reads out of bounds.
    lines_ = base + lineAt;
    linesEnd_ = lines_ + lineBytes;
    phrases_ = phrases;
    slotsAt_ = base + slotAt;
    slotMask_ = slots - 1;
    filterAt_ = base + filterAt;
    filterShift_ = 32 - filterLog2;
    longest_ = longest;
    return true;
}

bool Phrases::Find(uint32_t key, Slot &slot) const
{
    size_t h = Hash(key) & slotMask_;
    for (size_t tries = 0; tries <= slotMask_; ++tries, h = (h + 1) & slotMask_) {
        slot = SlotAt(h);
        if (slot.key == key)
            return true;
        if (slot.key == 0)
            return false;
    }
    return false;
}

size_t Phrases::LongestAt(const unsigned char *in, size_t i, size_t n,
                          const unsigned char *&target) const
{
    const unsigned char *at = in + 2 * i;
    if (n - i < 2)
        return 0;
    const uint32_t key = Key4(at);
    Slot slot;
    if (!Find(key, slot))
        return 0;
    const unsigned char *const linesEnd = linesEnd_;
    if (slot.begin >= static_cast<size_t>(linesEnd - lines_))
        return 0;
    const size_t room = 2 * (n - i);
    size_t best = 0;
    // Each line is SOURCE, a tab, TARGET of the same length and a line
    // feed, SOURCE in whole pairs, and the group's lines all start with
    // the four bytes at at: so Parse sees to it, and an index is only
    // trusted to stay within its lines.
    const unsigned char *s = lines_ + slot.begin;
    for (uint32_t k = 0; k < slot.count; ++k) {
        const size_t left = static_cast<size_t>(linesEnd - s);
        size_t j = 4;
        while (j + 1 < left && s[j] != '\t' && j < room && s[j] == at[j] &&
               s[j + 1] == at[j + 1])
            j += 2;
        if (j < left && s[j] == '\t' && j > best && 2 * j + 1 <= left) {
            best = j;
            target = s + j + 1;
        }
        while (j < left && s[j] != '\t')
            j += 2;
        if (2 * j + 2 >= left)
            break;
        s += 2 * j + 2;
    }
    return best;
}

size_t Phrases::Convert(const unsigned char *in, size_t n, unsigned char *out, bool more,
                        Alone alone, void *context) const
{
    return Convert(in, n, out, more, nullptr, 0, alone, context);
}

size_t Phrases::Convert(const unsigned char *in, size_t n, unsigned char *out, bool more,
                        const uint32_t *doubtful, size_t count, Alone alone,
                        void *context) const
{
    const size_t chars = n / 2;
    size_t next = 0;  // in doubtful
    // Decisions at positions below limit see all the text they need.
    size_t limit = chars;
    if (more && longest_ > 1)
        limit = chars >= longest_ ? chars - longest_ + 1 : 0;
    size_t free = 0;  // no match covers it, and none before it reaches past it
    for (;;) {
        size_t p = free;
        if (doubtful == nullptr) {
            while (p < chars && !Doubtful(in + 2 * p))
                ++p;
        } else {
            while (next < count && doubtful[next] < free)
                ++next;
            p = next < count ? doubtful[next] : chars;
        }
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
            // A phrase that matches at i reaches p: it covers a doubtful
            // character, and there is none before p.
            if (!MayStart(in + 2 * i, key, distance))
                continue;
            const unsigned char *target = nullptr;
            const size_t bytes = LongestAt(in, i, chars, target);
            if (bytes != 0) {
                std::memcpy(out + 2 * i, target, bytes);
                free = i + bytes / 2;
                matched = true;
                break;
            }
        }
        if (matched)
            continue;
        if (p >= limit)
            return 2 * std::max(free, limit);
        const unsigned char *target = nullptr;
        const size_t bytes =
            (offsets_[key] & 1) != 0 && p + 1 < chars && MayStart(in + 2 * p, key, 0)
                ? LongestAt(in, p, chars, target)
                : 0;
        if (bytes != 0) {
            std::memcpy(out + 2 * p, target, bytes);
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
