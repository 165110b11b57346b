// A phrase index (data/phrases-*.idx, laid out in data/README.md and
// written by tools/gentables/phraseindex.py): the phrases of one
// direction, the characters with several counterparts ("doubtful") that
// they decide, the word model that chooses among overlapping phrases
// (the phrases and a lexicon's words with their costs, each character's
// cost), and for GB input what tells Traditional text.
#ifndef DRAVON_CONVERTER_PHRASEINDEX_H
#define DRAVON_CONVERTER_PHRASEINDEX_H

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dravon::converter {

class DataFile;

// The longest word an index may hold, in characters; a decision reads at
// most this less one on either side of its character.
constexpr size_t kMaxPhraseChars = 32;

// The kinds of words.
enum : unsigned {
    kPhrase = 0,     // a phrase: decides what it covers
    kWord = 1,       // a lexicon word holding a phrase: writes what it holds
    kPlainWord = 2,  // a lexicon word no phrase changes: its characters alone
};

// A character's script, for the notice of Traditional input.
enum : unsigned {
    kTraditionalOnly = 1,
    kSimplifiedOnly = 2,
};

class PhraseIndex {
  public:
    PhraseIndex();
    ~PhraseIndex();

    // Opens the index that file holds: its header's counts must lay out
    // the file exactly, and its checksum over its counts and the
    // directory of its blocks must hold.  The blocks are read and checked
    // by their own checksums when a lookup first reaches them (those of
    // the doubtful characters and the filter now).  Nothing else is cross-checked: the
    // checksums stand for it, and every read stays within the index
    // whatever it holds.  False, with reason saying what is wrong,
    // otherwise; the index is then empty.
    bool Open(std::unique_ptr<DataFile> file, std::string &reason);

    // The same for an index's bytes in memory.
    bool Read(std::vector<unsigned char> bytes, std::string &reason);

    // Whether a block that a lookup reached could not be read or did not
    // match its checksum, and then what is wrong.  Such a block reads as
    // zeros, which every lookup takes as nothing found; a decision that
    // reached it is wrong, so the conversion that made it fails.  Safe
    // from any thread; the reason is there once Damaged() is true.
    bool Damaged() const { return damaged_.load(std::memory_order_acquire); }
    const std::string &Damage() const { return damage_; }

    bool Empty() const { return words_ == 0; }

    // The longest word, in characters (0 when there is none).
    size_t LongestChars() const { return longest_; }

    // How far a decision reads on either side of its character: the
    // longest word less one, or the window a contested decision looks at
    // least, whichever is more.
    size_t Reach() const { return reach_; }
    size_t Window() const { return window_; }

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

    // Those of the offsets where some phrase writes it otherwise than
    // alone.
    uint32_t Contests(uint16_t key) const { return doubts_[entry_[key]].contests; }

    // Whether some phrase may start with the two characters at p and hold
    // the doubtful character doubt at distance characters from its start,
    // by the filter: false for most places, without a look at the slots.
    bool MayStart(const unsigned char *p, uint16_t doubt, size_t distance) const
    {
        const uint32_t bit = FilterHash(Key4(p), doubt, distance) >> filterShift_;
        // The filter is read when the index is opened: every decision
        // reads it.
        return (filterAt_[bit / 8] >> (bit % 8) & 1) != 0;
    }

    // A character's cost in the word model, and its script.
    unsigned CharCost(uint16_t key) const { return PerChar(key) & 0xFFF; }
    unsigned Script(uint16_t key) const { return PerChar(key) >> 12 & 3; }

    // Whether the index tells Traditional input, and then the same
    // character in the output encoding (0 where it has none).
    bool NoticesTraditional() const { return sameAt_ != nullptr; }
    uint16_t Same(uint16_t key) const
    {
        const uint32_t k = uint32_t{key} - firstKey_;
        return static_cast<uint16_t>(k < keys_ ? U16At(At(sameAt_ + 2 * k, 2)) : 0);
    }

    // A word of the index, as ForEachWord finds it.
    struct Word {
        size_t chars;
        unsigned kind;
        unsigned cost;
        // kWord: bit k set where no phrase of the word decides its k-th
        // character.
        unsigned alone;
        // What it writes (not for kPlainWord).
        const unsigned char *target;
    };

    // Calls found(word) for each word that starts at at and lies within
    // the room characters there (at least two); for phrases only with
    // kPhrasesOnly.
    template <bool kPhrasesOnly, class Found>
    void ForEachWord(const unsigned char *at, size_t room, Found &&found) const
    {
        if (__builtin_expect(!whole_.load(std::memory_order_acquire), false))
            ReadGroup(Key4(at));
        Slot slot;
        if (!Find(Key4(at), slot) || slot.begin > lineBytes_)
            return;
        const unsigned char *s = lines_ + slot.begin;
        const unsigned char *const end = lines_ + lineBytes_;
        for (uint32_t k = 0; k < slot.count; ++k) {
            // Six bytes, SOURCE and TARGET (none for kPlainWord): a count
            // that would read past the lines ends the group.
            if (end - s < 6)
                return;
            const size_t n = s[0];
            const unsigned kind = s[1];
            const size_t size = 6 + (kind == kPlainWord ? 2 * n : 4 * n);
            if (n < 2 || n > longest_ || kind > kPlainWord ||
                static_cast<size_t>(end - s) < size)
                return;
            if (!kPhrasesOnly || kind == kPhrase) {
                // The group's words are in byte order, each after its
                // prefixes: past one greater than the text, none matches.
                const unsigned char *const source = s + 6;
                const size_t compared = 2 * std::min(n, room);
                size_t i = 4;
                while (i < compared && source[i] == at[i])
                    ++i;
                if (i < compared) {
                    if (source[i] > at[i])
                        return;
                } else if (n <= room) {
                    found(Word{n, kind, U16At(s + 2), U16At(s + 4), source + 2 * n});
                }
            }
            s += size;
        }
    }

    // Calls fn(key) for each doubtful character.
    template <class Fn>
    void ForEachDoubtful(Fn &&fn) const
    {
        for (size_t k = 1; k < doubts_.size(); ++k)
            fn(doubts_[k].key);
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
    static unsigned U16At(const unsigned char *p) { return p[0] | p[1] << 8; }
    static uint32_t U32At(const unsigned char *p)
    {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    unsigned PerChar(uint16_t key) const
    {
        const uint32_t k = uint32_t{key} - firstKey_;
        return k < keys_ ? U16At(At(perCharAt_ + 2 * k, 2)) : unknownCost_;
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
    void Clear();

    // The body is read in blocks of a page: a block a lookup reaches takes
    // one page of memory, one read and one checksum of it.
    static constexpr unsigned kBlockLog2 = 12;
    enum : uint8_t { kUnread = 0, kRead = 1, kBad = 2 };

    // The n bytes at p in the body, their blocks read first.  Once the
    // whole body is read, one predictable branch a lookup.
    const unsigned char *At(const unsigned char *p, size_t n) const
    {
        if (__builtin_expect(!whole_.load(std::memory_order_acquire), false))
            Need(p, n);
        return p;
    }
    // Reads the blocks of the n bytes at p that are not read yet.
    [[gnu::cold]] void Need(const unsigned char *p, size_t n) const;
    // Reads the blocks that ForEachWord reads for the group of key4: its
    // slot and those before it, and the group's words.  Apart, so that
    // the lookup itself stays small enough for the matcher to inline.
    [[gnu::cold]] void ReadGroup(uint32_t key4) const;
    // Reads and checks blocks first to last, those not yet read; once half
    // the blocks are read, all the others, in as few reads as they take:
    // a conversion that needs that many goes on long enough to need most.
    void Load(size_t first, size_t last) const;
    // Reads the unread blocks among first to last, each run of them at
    // once, and checks each.
    void ReadUnread(size_t first, size_t last) const;
    void Read(size_t first, size_t last) const;

    // The file, where the body starts in it and how long it is, and each
    // block's checksum.
    std::unique_ptr<DataFile> file_;
    uint64_t bodyAt_ = 0;
    size_t bodySize_ = 0;
    std::vector<uint64_t> sums_;
    // The body in memory, each block there once read; each block's state.
    std::unique_ptr<unsigned char[]> storage_;
    unsigned char *body_ = nullptr;
    std::unique_ptr<std::atomic<uint8_t>[]> blocks_;
    std::atomic<uint8_t> *state_ = nullptr;
    mutable std::mutex loading_;
    mutable size_t blocksRead_ = 0;
    // Every block read and none bad.
    mutable std::atomic<bool> whole_{false};
    mutable std::atomic<bool> damaged_{false};
    mutable std::string damage_;
    const unsigned char *lines_ = nullptr;
    size_t lineBytes_ = 0;
    size_t words_ = 0;
    const unsigned char *slotsAt_ = nullptr;
    size_t slotMask_ = 0;
    const unsigned char *filterAt_ = nullptr;
    unsigned filterShift_ = 32;
    // The characters' table, keys_ pairs from firstKey_: each one's cost
    // and script, and its same character in the output encoding (null
    // when the index has none); unknownCost_ for a pair outside it.
    const unsigned char *perCharAt_ = nullptr;
    const unsigned char *sameAt_ = nullptr;
    uint32_t firstKey_ = 0, keys_ = 0, unknownCost_ = 0;
    // One bit per pair, in a few cache lines, as every character of a run
    // is looked up.
    std::vector<uint64_t> doubtful_;
    // Each doubtful character's counterpart alone, offsets and contests,
    // from 1, and
    // where in them a pair's are (0 for a pair that is not doubtful).
    struct Doubt {
        uint16_t key;
        uint16_t single;
        uint32_t offsets;
        uint32_t contests;
    };
    std::vector<Doubt> doubts_;
    // Zeroed memory from the system, of which only the pages of doubtful
    // characters are ever touched.
    struct Free {
        void operator()(uint16_t *p) const { std::free(p); }
    };
    std::unique_ptr<uint16_t[], Free> entry_;
    size_t longest_ = 0;
    size_t window_ = 0;
    size_t reach_ = 0;
};

}  // namespace dravon::converter

#endif
