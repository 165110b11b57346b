// A phrase index (data/phrases-*.idx, laid out in data/README.md and
// written by tools/gentables/phraseindex.py): the phrases of one
// direction, the characters with several counterparts ("doubtful") that
// they decide, and the tables a matcher looks them up by.
#ifndef DRAVON_CONVERTER_PHRASEINDEX_H
#define DRAVON_CONVERTER_PHRASEINDEX_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dravon::converter {

// The longest phrase an index may hold, in characters.
constexpr size_t kMaxPhraseChars = 32;

class PhraseIndex {
  public:
    PhraseIndex();

    // Takes the bytes of an index.  Every part is checked against the
    // others before any is used: the header's counts and the size, the
    // lines (whole two-byte characters on both sides of one length, in
    // source order, each phrase holding a doubtful character), the
    // doubtful characters' offsets and filter bits each phrase needs, and
    // the slots holding exactly the groups of lines, each where probing
    // finds it (compared by a 64-bit fingerprint of each group).  False,
    // with reason saying what is wrong, for anything else; the index is
    // then empty.
    bool Read(std::vector<unsigned char> bytes, std::string &reason);

    bool Empty() const { return phrases_ == 0; }

    // The longest phrase, in characters (0 when there is none).
    size_t LongestChars() const { return longest_; }

    // Whether the pair at p is a doubtful character.
    bool Doubtful(const unsigned char *p) const
    {
        const uint16_t key = Key(p);
        return (doubtful_[key / 64] >> (key % 64) & 1) != 0;
    }

    // What a doubtful character is written as where no phrase covers it,
    // as its two bytes read big-endian.
    uint16_t Single(uint16_t key) const { return doubts_[entry_[key]].single; }

    // Bit k set: some phrase holds the doubtful character key k characters
    // after its start.
    uint32_t Offsets(uint16_t key) const { return doubts_[entry_[key]].offsets; }

    // Whether some phrase may start with the two characters at p and hold
    // the doubtful character doubt at distance characters from its start,
    // by the filter: false for most places, without a look at the slots.
    bool MayStart(const unsigned char *p, uint16_t doubt, size_t distance) const
    {
        return MayStart(Key4(p), doubt, distance);
    }
    bool MayStart(uint32_t key4, uint16_t doubt, size_t distance) const
    {
        const uint32_t bit = FilterHash(key4, doubt, distance) >> filterShift_;
        return (filterAt_[bit / 8] >> (bit % 8) & 1) != 0;
    }

    // The lines of the phrases that start with the four bytes at p:
    // SOURCE, a tab, TARGET of the same length and a line feed each.
    // False when there are none.
    bool Group(const unsigned char *p, const unsigned char *&lines, uint32_t &count) const
    {
        Slot slot;
        if (!Find(Key4(p), slot))
            return false;
        lines = lines_ + slot.begin;
        count = slot.count;
        return true;
    }

    static uint16_t Key(const unsigned char *p)
    {
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }
    static uint32_t Key4(const unsigned char *p)
    {
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    }

    // The filter's hash: multiplicative, so that its high bits mix every
    // bit of the keys and the filter takes as many of them as it has bits.
    static uint32_t FilterHash(uint32_t key4, uint16_t doubt, size_t distance)
    {
        uint32_t h =
            key4 * 0x9E3779B1u +
            (uint32_t{doubt} << 5 | static_cast<uint32_t>(distance)) * 0x85EBCA77u;
        h ^= h >> 15;
        return h * 0x2C1B3C6Du;
    }

    // The hash of a group's four bytes that picks its slot: keys differ
    // mostly in a few bits of each byte, so it mixes them all into the low
    // bits.
    static uint32_t SlotHash(uint32_t key4)
    {
        key4 ^= key4 >> 16;
        key4 *= 0x85EBCA6Bu;
        key4 ^= key4 >> 13;
        key4 *= 0xC2B2AE35u;
        return key4 ^ (key4 >> 16);
    }

  private:
    struct Slot {
        uint32_t key;  // 0: empty (no character has a zero byte)
        uint32_t begin;
        uint32_t count;
    };
    // Two little-endian uint32_t a slot: the key, and begin << 8 | count.
    Slot SlotAt(size_t h) const
    {
        const unsigned char *s = slotsAt_ + 8 * h;
        const uint32_t where = U32At(s + 4);
        return Slot{U32At(s), where >> 8, where & 0xFF};
    }
    static uint32_t U32At(const unsigned char *p)
    {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    bool Find(uint32_t key4, Slot &slot) const
    {
        size_t h = SlotHash(key4) & slotMask_;
        for (size_t tries = 0; tries <= slotMask_; ++tries, h = (h + 1) & slotMask_) {
            slot = SlotAt(h);
            if (slot.key == key4)
                return true;
            if (slot.key == 0)
                return false;
        }
        return false;
    }
    bool SlotsHold(size_t groups, uint64_t fingerprints) const;
    void Clear();

    std::vector<unsigned char> bytes_;
    const unsigned char *lines_ = nullptr;
    size_t lineBytes_ = 0;
    size_t phrases_ = 0;
    const unsigned char *slotsAt_ = nullptr;
    size_t slotMask_ = 0;
    const unsigned char *filterAt_ = nullptr;
    unsigned filterShift_ = 32;
    // One bit per pair, in a few cache lines, as every character of a run
    // is looked up.
    std::vector<uint64_t> doubtful_;
    // Each doubtful character's counterpart alone and offsets, from 1, and
    // where in them a pair's are (0 for a pair that is not doubtful).
    struct Doubt {
        uint16_t key;
        uint16_t single;
        uint32_t offsets;
    };
    std::vector<Doubt> doubts_;
    std::vector<uint16_t> entry_;
    size_t longest_ = 0;
};

}  // namespace dravon::converter

#endif
