#include "converter/PhraseIndex.h"

#include <algorithm>
#include <cstring>

namespace dravon::converter {

namespace {

// One bit per byte pair, set for those that can be a two-byte character
// of either input encoding: lead 81-FE, trail 40-7E or 80-FE.
constexpr struct PairBits {
    uint64_t bits[0x10000 / 64];
    constexpr PairBits() : bits{}
    {
        for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
            for (unsigned trail = 0x40; trail <= 0xFE; ++trail)
                if (trail != 0x7F)
                    bits[lead << 2 | trail >> 6] |= uint64_t{1} << (trail & 63);
    }
} kPairs;

bool IsPair(const unsigned char *p)
{
    const unsigned key = static_cast<unsigned>(p[0] << 8 | p[1]);
    return (kPairs.bits[key / 64] >> (key % 64) & 1) != 0;
}

// A group's fingerprint: its four bytes, where its first line starts and
// how many lines it has, mixed into 64 bits.
uint64_t Fingerprint(uint32_t key4, uint32_t begin, uint32_t count)
{
    uint64_t x =
        (uint64_t{key4} << 32 | uint64_t{begin} << 8 | count) + 0x9E3779B97F4A7C15u;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9u;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBu;
    return x ^ (x >> 31);
}

uint16_t U16At(const unsigned char *p)
{
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// What an empty index points at: no filter bit and sixteen empty slots.
const unsigned char kNothing[8 * 16] = {};

// The header: "DRAVONPX", then version 1, the longest phrase in
// characters, the counts of doubtful characters, slots and phrases, the
// length of the lines and the filter's bits as a power of two.
constexpr size_t kHeader = 8 + 7 * 4;

}  // namespace

PhraseIndex::PhraseIndex() : doubtful_(0x10000 / 64, 0), entry_(0x10000, 0)
{
    Clear();
}

void PhraseIndex::Clear()
{
    bytes_.clear();
    lines_ = kNothing;
    lineBytes_ = 0;
    phrases_ = 0;
    slotsAt_ = kNothing;
    slotMask_ = 15;
    filterAt_ = kNothing;
    filterShift_ = 29;
    // Only the doubtful characters' entries were ever set.
    for (const Doubt &doubt : doubts_) {
        doubtful_[doubt.key / 64] = 0;
        entry_[doubt.key] = 0;
    }
    doubts_.assign(1, Doubt{0, 0, 0});
    longest_ = 0;
}

// The slots, in one pass: room enough that probing stays short, each
// used slot reached from where its hash leads without an empty slot
// between, and together exactly the groups, compared by the sum of their
// fingerprints.
bool PhraseIndex::SlotsHold(size_t groups, uint64_t prints) const
{
    const size_t slots = slotMask_ + 1;
    if (2 * groups > slots)
        return false;
    // From an empty slot on, so that a probe that wraps past the end
    // is seen whole.
    size_t empty = 0;
    while (empty < slots && SlotAt(empty).key != 0)
        ++empty;
    // Without a branch on whether a slot is used, which would go either
    // way half the time.
    size_t used = 0, run = 0;
    uint64_t sum = 0;
    bool reached = true;
    for (size_t k = 1; k <= slots; ++k) {
        const size_t h = (empty + k) & slotMask_;
        const Slot slot = SlotAt(h);
        const bool full = slot.key != 0;
        run = full ? run + 1 : 0;
        used += full;
        reached &=
            !full || (((h - SlotHash(slot.key)) & slotMask_) < run && slot.count != 0);
        sum += full ? Fingerprint(slot.key, slot.begin, slot.count) : 0;
    }
    return reached && used == groups && sum == prints;
}

bool PhraseIndex::Read(std::vector<unsigned char> bytes, std::string &reason)
{
    Clear();
    auto fail = [&](std::string what) {
        reason = std::move(what);
        Clear();
        return false;
    };
    const size_t size = bytes.size();
    const unsigned char *const base = bytes.data();
    if (size < kHeader || std::memcmp(base, "DRAVONPX", 8) != 0)
        return fail("not a phrase index");
    const unsigned char *h = base + 8;
    if (U32At(h) != 1)
        return fail("a phrase index of another version");
    const uint32_t longest = U32At(h + 4), doubts = U32At(h + 8), slots = U32At(h + 12),
                   phrases = U32At(h + 16), lineBytes = U32At(h + 20),
                   filterLog2 = U32At(h + 24);
    if (longest > kMaxPhraseChars || longest == 1 || doubts > 0xFFFF || slots < 16 ||
        slots > (1u << 24) || (slots & (slots - 1)) != 0 || filterLog2 < 3 ||
        filterLog2 > 24)
        return fail("a phrase index with impossible counts");
    const size_t filterBytes = (size_t{1} << filterLog2) / 8;
    const size_t doubtAt = kHeader, filterAt = doubtAt + 8 * size_t{doubts},
                 slotAt = filterAt + filterBytes, lineAt = slotAt + 8 * size_t{slots};
    if (size != lineAt + lineBytes)
        return fail("a phrase index of the wrong size");

    // The doubtful characters, in order: the pair and its counterpart
    // alone as uint16_t (lead byte high), then their offsets.
    for (size_t k = 0; k < doubts; ++k) {
        const unsigned char *d = base + doubtAt + 8 * k;
        const uint16_t key = U16At(d), single = U16At(d + 2);
        const unsigned char pair[2] = {d[1], d[0]}, alone[2] = {d[3], d[2]};
        if (!IsPair(pair) || !IsPair(alone))
            return fail("a phrase index with a doubtful character that is none");
        if (k > 0 && key <= U16At(d - 8))
            return fail("a phrase index whose doubtful characters are out of order");
        doubtful_[key / 64] |= uint64_t{1} << (key % 64);
        entry_[key] = static_cast<uint16_t>(doubts_.size());
        doubts_.push_back(Doubt{key, single, U32At(d + 4)});
    }

    // The lines, each checked and against the one before, and what they
    // need of the tables: the offsets and filter bits of their doubtful
    // characters (more bits than needed only cost a look), and the groups
    // of lines with the same four first bytes, which the slots must hold.
    filterShift_ = 32 - filterLog2;
    filterAt_ = base + filterAt;
    slotsAt_ = base + slotAt;
    slotMask_ = slots - 1;
    const unsigned char *const lines = base + lineAt;
    const unsigned char *last = nullptr;
    uint32_t lastKey4 = 0;
    size_t lastBytes = 0, count = 0, most = 0, groups = 0;
    uint32_t groupAt = 0, groupCount = 0;
    uint64_t groupPrints = 0;
    for (size_t at = 0; at < lineBytes;) {
        ++count;
        auto failLine = [&](const std::string &what) {
            return fail("phrase " + std::to_string(count) + " of the index: " + what);
        };
        const unsigned char *s = lines + at;
        const size_t left = lineBytes - at;
        if (left < 6)
            return failLine("not SOURCE, a tab, TARGET of its length and a line feed");
        const uint32_t key4 = Key4(s);
        // SOURCE up to the tab, which lies within the longest phrase; a
        // pair never holds a tab or a line feed.
        const auto *tab = static_cast<const unsigned char *>(
            std::memchr(s, '\t', std::min(left, 2 * size_t{longest} + 1)));
        const size_t n = tab != nullptr ? static_cast<size_t>(tab - s) : 0;
        if (tab == nullptr || 2 * n + 2 > left || s[2 * n + 1] != '\n')
            return failLine("not SOURCE, a tab, TARGET of its length and a line feed");
        if (n < 4 || n % 2 != 0)
            return failLine("not two to " + std::to_string(longest) + " characters");
        bool pairs = true, covers = false, found = true;
        for (size_t i = 0; i < n; i += 2) {
            pairs &= IsPair(s + i) & IsPair(s + n + 1 + i);
            if (!Doubtful(s + i))
                continue;
            covers = true;
            const uint16_t key = Key(s + i);
            found &= (Offsets(key) >> (i / 2) & 1) != 0 && MayStart(key4, key, i / 2);
        }
        if (!pairs)
            return failLine("not whole two-byte characters");
        if (!found)
            return failLine("not in the tables of its doubtful characters");
        if (!covers)
            return failLine("covers no character with several counterparts");
        if (last == nullptr || lastKey4 != key4) {
            if (last != nullptr && lastKey4 > key4)
                return failLine("out of order or given twice");
            if (groups > 0)
                groupPrints += Fingerprint(Key4(lines + groupAt), groupAt, groupCount);
            ++groups;
            groupAt = static_cast<uint32_t>(at);
            groupCount = 0;
        } else {
            // After the four bytes they share: in source order, a prefix
            // first.
            size_t i = 4;
            const size_t common = std::min(lastBytes, n);
            while (i < common && last[i] == s[i])
                ++i;
            if (i < common ? last[i] > s[i] : lastBytes >= n)
                return failLine("out of order or given twice");
        }
        ++groupCount;
        most = std::max(most, n / 2);
        last = s;
        lastKey4 = key4;
        lastBytes = n;
        at += 2 * n + 2;
    }
    if (groups > 0)
        groupPrints += Fingerprint(Key4(lines + groupAt), groupAt, groupCount);
    if (count != phrases || most != longest)
        return fail("a phrase index whose header disagrees with its lines");
    if (!SlotsHold(groups, groupPrints))
        return fail("a phrase index whose slots disagree with its lines");

    bytes_ = std::move(bytes);  // the buffer moves with the vector
    lines_ = lines;
    lineBytes_ = lineBytes;
    phrases_ = phrases;
    longest_ = longest;
    return true;
}

}  // namespace dravon::converter
