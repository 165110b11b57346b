#include "Phrases.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace dravon::conv {

namespace {

// A byte pair that can be a two-byte character of either encoding.
bool IsPair(const unsigned char *p)
{
    return p[0] >= 0x81 && p[0] <= 0xFE && p[1] >= 0x40 && p[1] <= 0xFE && p[1] != 0x7F;
}

bool WholePairs(const unsigned char *p, size_t n)
{
    if (n == 0 || n % 2 != 0)
        return false;
    for (size_t i = 0; i < n; i += 2)
        if (!IsPair(p + i))
            return false;
    return true;
}

// Source order: byte by byte, a prefix first.
bool Before(const unsigned char *a, size_t an, const unsigned char *b, size_t bn)
{
    const int c = std::memcmp(a, b, std::min(an, bn));
    return c < 0 || (c == 0 && an < bn);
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
    unsigned char buffer[1 << 16];
    size_t got;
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
    first_.assign(0x10001, 0);
    single_.assign(0x10000, 0);
    reach_.assign(0x10000, 0);
    longest_ = 0;

    auto fail = [&](size_t line, const char *what) {
        error = "line " + std::to_string(line) + ": " + what;
        entries_.clear();
        std::fill(first_.begin(), first_.end(), 0);
        std::fill(single_.begin(), single_.end(), 0);
        longest_ = 0;
        return false;
    };
    if (data_.size() > UINT32_MAX)
        return fail(0, "the file is too large");

    const unsigned char *base = data_.data();
    const size_t size = data_.size();
    const unsigned char *lastSource = nullptr;
    size_t lastBytes = 0;
    size_t line = 0;
    for (size_t at = 0; at < size;) {
        ++line;
        const unsigned char *end =
            static_cast<const unsigned char *>(std::memchr(base + at, '\n', size - at));
        if (end == nullptr)
            return fail(line, "no line feed at the end");
        const unsigned char *start = base + at;
        const size_t length = static_cast<size_t>(end - start);
        at += length + 1;
        if (length > 0 && start[0] == '#')
            continue;
        const unsigned char *tab =
            static_cast<const unsigned char *>(std::memchr(start, '\t', length));
        if (tab == nullptr)
            return fail(line, "expected SOURCE, a tab and TARGET");
        const size_t bytes = static_cast<size_t>(tab - start);
        const unsigned char *target = tab + 1;
        if (static_cast<size_t>(end - target) != bytes)
            return fail(line, "the two sides differ in length");
        if (!WholePairs(start, bytes) || !WholePairs(target, bytes))
            return fail(line, "not whole two-byte characters");
        if (bytes / 2 > kMaxPhraseChars)
            return fail(line, "a phrase longer than 32 characters");
        if (lastSource != nullptr && !Before(lastSource, lastBytes, start, bytes))
            return fail(line, "out of order or given twice");
        lastSource = start;
        lastBytes = bytes;
        if (bytes == 2) {
            single_[Key(start)] = Key(target);
            continue;
        }
        entries_.push_back({static_cast<uint32_t>(start - base),
                            static_cast<uint32_t>(target - base),
                            static_cast<uint32_t>(bytes)});
        longest_ = std::max(longest_, bytes / 2);
    }

    // Entries are in source order, so those sharing a first pair are
    // together.
    size_t k = 0;
    for (uint32_t key = 0; key <= 0xFFFF; ++key) {
        first_[key] = static_cast<uint32_t>(k);
        while (k < entries_.size() && Key(base + entries_[k].source) == key)
            ++k;
    }
    first_[0x10000] = static_cast<uint32_t>(k);

    line = 0;
    for (const Entry &e : entries_) {
        ++line;
        bool covers = false;
        for (size_t i = 0; i < e.bytes; i += 2) {
            const uint16_t key = Key(base + e.source + i);
            if (single_[key] != 0) {
                covers = true;
                reach_[key] = std::max<uint8_t>(reach_[key], static_cast<uint8_t>(i / 2));
            }
        }
        if (!covers) {
            fail(0, "");
            error = "a phrase covers no character with several counterparts";
            return false;
        }
    }
    return true;
}

size_t Phrases::LongestAt(const unsigned char *in, size_t i, size_t n, const Entry *&hit) const
{
    const unsigned char *at = in + 2 * i;
    const size_t room = 2 * (n - i);
    const uint16_t key = Key(at);
    size_t best = 0;
    for (uint32_t k = first_[key]; k < first_[key + 1]; ++k) {
        const Entry &e = entries_[k];
        if (e.bytes <= room && e.bytes > best &&
            std::memcmp(data_.data() + e.source + 2, at + 2, e.bytes - 2) == 0) {
            best = e.bytes;
            hit = &e;
        }
    }
    return best;
}

size_t Phrases::Convert(const unsigned char *in, size_t n, unsigned char *out, bool more,
                        Alone alone, void *context) const
{
    const size_t chars = n / 2;
    // Decisions at positions below limit see all the text they need.
    size_t limit = chars;
    if (more && longest_ > 1)
        limit = chars >= longest_ ? chars - longest_ + 1 : 0;
    size_t free = 0;  // no match covers it, and none before it reaches past it
    for (;;) {
        size_t p = free;
        while (p < chars && single_[Key(in + 2 * p)] == 0)
            ++p;
        if (p == chars)
            return more ? 2 * std::max(free, limit) : n;
        // Every phrase covers a doubtful character, and none lies between
        // free and p, so a phrase starting before p must reach p, and can
        // start no earlier than p's reach.
        const uint16_t key = Key(in + 2 * p);
        size_t i = std::max(free, p >= reach_[key] ? p - reach_[key] : 0);
        if (i >= limit)
            return 2 * std::max(free, limit);
        while (i <= p) {
            if (i >= limit)
                return 2 * i;
            const Entry *hit = nullptr;
            const size_t bytes = LongestAt(in, i, chars, hit);
            if (bytes != 0) {
                std::memcpy(out + 2 * i, data_.data() + hit->target, bytes);
                i += bytes / 2;
                continue;
            }
            if (i == p) {
                out[2 * p] = static_cast<unsigned char>(single_[key] >> 8);
                out[2 * p + 1] = static_cast<unsigned char>(single_[key]);
                if (alone != nullptr)
                    alone(context, 2 * p);
            }
            ++i;
        }
        free = i;
    }
}

}  // namespace dravon::conv
