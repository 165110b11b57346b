#include "converter/PhraseMatcher.h"

#include <algorithm>

namespace dravon::converter {

namespace {

// The most characters a contested decision's window spans: its character
// and the reach on either side.
constexpr size_t kMaxWindow = 2 * (kMaxPhraseChars - 1) + 1;

struct Decision {
    uint16_t written;
    bool alone;  // no phrase decided it
};

uint16_t PairAt(const unsigned char *p)
{
    return PhraseIndex::Key(p);
}

// The cheapest path of words over characters a to b of run, every word
// within them, and what it writes for the doubtful character at:  the
// costs are summed from b backwards, each place keeping the least total
// and, among equal totals, the longest word (a character alone last).
Decision Cheapest(const PhraseIndex &index, const unsigned char *run, size_t a, size_t b,
                  size_t at)
{
    uint32_t best[kMaxWindow + 1];
    uint8_t step[kMaxWindow];
    PhraseIndex::Word chosen[kMaxWindow];
    best[b - a] = 0;
    for (size_t i = b; i-- > a;) {
        const size_t k = i - a;
        uint32_t least = index.CharCost(PairAt(run + 2 * i)) + best[k + 1];
        size_t length = 1;
        if (i + 1 < b)
            index.ForEachWord<false>(
                run + 2 * i, b - i, [&](const PhraseIndex::Word &word) {
                    const uint32_t total = word.cost + best[k + word.chars];
                    if (total < least || (total == least && word.chars > length)) {
                        least = total;
                        length = word.chars;
                        chosen[k] = word;
                    }
                });
        best[k] = least;
        step[k] = static_cast<uint8_t>(length);
    }
    size_t i = a;
    while (i + step[i - a] <= at)
        i += step[i - a];
    const uint16_t single = index.Single(PairAt(run + 2 * at));
    if (step[i - a] == 1)
        return {single, true};
    const PhraseIndex::Word &word = chosen[i - a];
    const size_t k = at - i;
    if (word.kind == kPlainWord)
        return {single, true};
    return {PairAt(word.target + 2 * k),
            word.kind == kWord && (word.alone >> k & 1) != 0};
}

// The doubtful character at of the total characters of run; whether no
// phrase decided it is asked only when alone is set.
Decision Decide(const PhraseIndex &index, const unsigned char *run, size_t total,
                size_t at, bool alone)
{
    const uint16_t key = PairAt(run + 2 * at);
    const uint16_t single = index.Single(key);
    // The phrases covering it, and where they begin and end: a phrase
    // starting d characters earlier holds it at distance d, which its
    // offsets tell.
    uint32_t distances = index.Offsets(key);
    if (at < 31)
        distances &= (uint32_t{2} << at) - 1;
    if (at + 1 >= total)
        distances &= ~uint32_t{1};  // no phrase starts at the last character
    size_t first = at, end = at + 1;
    bool contested = false, covered = false;
    // Those that write it otherwise first: where none covers it, the
    // rest only say whether any phrase covers it, which one tells.
    auto cover = [&](uint32_t at_distances, bool untilCovered) {
        for (; at_distances != 0 && !(untilCovered && covered);
             at_distances &= at_distances - 1) {
            const size_t d = static_cast<size_t>(__builtin_ctz(at_distances));
            const size_t s = at - d;
            if (!index.MayStart(run + 2 * s, key, d))
                continue;
            index.ForEachWord<true>(
                run + 2 * s, total - s, [&](const PhraseIndex::Word &word) {
                    if (word.chars <= d)
                        return;
                    covered = true;
                    contested |= PairAt(word.target + 2 * d) != single;
                    first = std::min(first, s);
                    end = std::max(end, s + word.chars);
                });
        }
    };
    const uint32_t contests = distances & index.Contests(key);
    cover(contests, false);
    if (!contested) {
        if (alone && !covered)
            cover(distances & ~contests, true);
        return {single, !covered};
    }
    cover(distances & ~contests, false);
    // The window: those phrases, and at least the window's characters on
    // either side, within the run.
    const size_t window = index.Window();
    const size_t a = std::min(first, at > window ? at - window : 0);
    const size_t b = std::min(total, std::max(end, at + window + 1));
    return Cheapest(index, run, a, b, at);
}

}  // namespace

size_t HoldBackFor(const PhraseIndex &index)
{
    return 2 * std::max<size_t>(index.Reach(), 1);
}

size_t MatchPhrases(const PhraseIndex &index, const unsigned char *in, size_t before,
                    size_t n, unsigned char *out, bool more, const uint32_t *doubtful,
                    size_t count, AloneFn alone, void *context)
{
    const size_t chars = n / 2;
    const size_t known = before / 2;
    const unsigned char *const run = in - 2 * known;
    const size_t reach = HoldBackFor(index) / 2;
    // Decisions below limit see all the text they need.
    const size_t limit = !more ? chars : chars > reach ? chars - reach : 0;
    for (size_t next = 0, p = 0;; ++p, ++next) {
        if (doubtful == nullptr) {
            while (p < limit && !index.Doubtful(in + 2 * p))
                ++p;
        } else {
            p = next < count ? doubtful[next] : chars;
        }
        if (p >= limit)
            break;
        const Decision decision =
            Decide(index, run, known + chars, known + p, alone != nullptr);
        out[2 * p] = static_cast<unsigned char>(decision.written >> 8);
        out[2 * p + 1] = static_cast<unsigned char>(decision.written);
        if (decision.alone && alone != nullptr)
            alone(context, 2 * p);
    }
    return 2 * limit;
}

}  // namespace dravon::converter
