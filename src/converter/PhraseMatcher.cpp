#include "converter/PhraseMatcher.h"

#include <algorithm>
#include <cstring>

namespace dravon::converter {

namespace {

// The length in bytes of the longest phrase at character i of the n
// characters at in, 0 for none; target is then set to its target bytes.
size_t LongestAt(const PhraseIndex &index, const unsigned char *in, size_t i, size_t n,
                 const unsigned char *&target)
{
    if (n - i < 2)
        return 0;
    const unsigned char *const at = in + 2 * i;
    const unsigned char *s;
    uint32_t count;
    if (!index.Group(at, s, count))
        return 0;
    const size_t room = 2 * (n - i);
    size_t best = 0;
    // The group's lines all start with the four bytes at at, each SOURCE
    // in whole pairs, a tab, TARGET of SOURCE's length and a line feed:
    // the index was checked for it when it was read.
    for (uint32_t k = 0; k < count; ++k) {
        size_t j = 4;
        while (s[j] != '\t' && j < room && s[j] == at[j] && s[j + 1] == at[j + 1])
            j += 2;
        if (s[j] == '\t' && j > best) {
            best = j;
            target = s + j + 1;
        }
        while (s[j] != '\t')
            j += 2;
        s += 2 * j + 2;
    }
    return best;
}

}  // namespace

size_t HoldBackFor(const PhraseIndex &index)
{
    const size_t longest = index.LongestChars();
    return longest > 1 ? 2 * (longest - 1) : 2;
}

size_t MatchPhrases(const PhraseIndex &index, const unsigned char *in, size_t n,
                    unsigned char *out, bool more, const uint32_t *doubtful, size_t count,
                    AloneFn alone, void *context)
{
    const size_t chars = n / 2;
    const size_t longest = index.LongestChars();
    size_t next = 0;  // in doubtful
    // Decisions at positions below limit see all the text they need.
    size_t limit = chars;
    if (more && longest > 1)
        limit = chars >= longest ? chars - longest + 1 : 0;
    size_t free = 0;  // no match covers it, and none before it reaches past it
    for (;;) {
        size_t p = free;
        if (doubtful == nullptr) {
            while (p < chars && !index.Doubtful(in + 2 * p))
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
        const uint16_t key = PhraseIndex::Key(in + 2 * p);
        const size_t reach = p - free;
        uint32_t candidates = index.Offsets(key);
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
            if (!index.MayStart(in + 2 * i, key, distance))
                continue;
            const unsigned char *target = nullptr;
            const size_t bytes = LongestAt(index, in, i, chars, target);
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
        const size_t bytes = (index.Offsets(key) & 1) != 0 && p + 1 < chars &&
                                     index.MayStart(in + 2 * p, key, 0)
                                 ? LongestAt(index, in, p, chars, target)
                                 : 0;
        if (bytes != 0) {
            std::memcpy(out + 2 * p, target, bytes);
            free = p + bytes / 2;
            continue;
        }
        const uint16_t single = index.Single(key);
        out[2 * p] = static_cast<unsigned char>(single >> 8);
        out[2 * p + 1] = static_cast<unsigned char>(single);
        if (alone != nullptr)
            alone(context, 2 * p);
        free = p + 1;
    }
}

}  // namespace dravon::converter
