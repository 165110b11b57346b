// Phrase-level conversion for the default mode: where a known phrase
// covers a character, the phrase decides its counterpart; elsewhere the
// table's choice stands.
//
// The data (data/phrases-*.txt) holds lines of "SOURCE<TAB>TARGET" in the
// encodings' bytes, both of one length.  First come lines of one
// character, each naming a character that some phrase writes otherwise
// ("doubtful") and the one written where no phrase covers it; then the
// phrases.  Each part is sorted by SOURCE.  Every phrase covers at least
// one doubtful character, which is what lets the matcher skip the text
// between them.  The index (data/phrases-*.idx, laid out in
// data/README.md) holds the same with the tables built from it.
#ifndef DRAVON_CONV_PHRASES_H
#define DRAVON_CONV_PHRASES_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dravon::conv {

// The longest phrase the data may hold, in characters.
constexpr size_t kMaxPhraseChars = 32;

class Phrases {
  public:
    // Reads a phrase file.  False, with error saying what is wrong and
    // where, when it cannot be read or is malformed; the set is then empty.
    bool Load(const char *path, std::string &error);

    // The same from bytes in memory (the file's content).
    bool Parse(std::vector<unsigned char> data, std::string &error);

    // Reads a phrase index (phrases-*.idx, which genphrases.py writes
    // from the same lines): the tables Parse would build, used as they
    // are read, so that loading is one read and a check of the lines.
    bool LoadIndex(const char *path, std::string &error);
    bool ParseIndex(std::vector<unsigned char> data, std::string &error);

    // The same from n bytes that stay where they are, unchanged, for as
    // long as the set is used (a mapped file: only what a conversion
    // looks at is ever read from it).
    bool UseIndex(const unsigned char *bytes, size_t n, std::string &error);

    bool Empty() const { return phrases_ == 0; }

    // The longest phrase, in characters (0 when there is none).
    size_t LongestChars() const { return longest_; }

    // Whether the pair starting at p names a doubtful character.
    bool Doubtful(const unsigned char *p) const
    {
        const uint16_t key = Key(p);
        return (doubtful_[key / 64] >> (key % 64) & 1) != 0;
    }

    // Called for a doubtful character that no phrase covered, with its
    // offset in bytes from the start of the run.
    using Alone = void (*)(void *context, size_t offset);

    // Converts a run of n bytes of whole two-byte characters (n even):
    // out holds what the table writes for in, and gets the phrases'
    // counterparts where they apply.  Matching is longest first at each
    // position, left to right, as OpenCC does.  When more is set the run
    // may go on in the next piece of input: the conversion stops at a
    // place where what follows cannot change what came before, and the
    // result is the number of bytes of out that are final; the caller
    // passes the rest again, with the run's continuation.  Otherwise the
    // result is n.  alone, when not null, is called for each doubtful
    // character that is decided by the character alone, in order.
    size_t Convert(const unsigned char *in, size_t n, unsigned char *out, bool more,
                   Alone alone = nullptr, void *context = nullptr) const;

    // The same where the caller has found the doubtful characters: their
    // offsets in characters, all of them, in order.
    size_t Convert(const unsigned char *in, size_t n, unsigned char *out, bool more,
                   const uint32_t *doubtful, size_t count, Alone alone = nullptr,
                   void *context = nullptr) const;

  private:
    static uint16_t Key(const unsigned char *p)
    {
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }

    // The length in bytes of the longest phrase at in[i..n), 0 for none.
    // target is then set to that phrase's target bytes.
    size_t LongestAt(const unsigned char *in, size_t i, size_t n,
                     const unsigned char *&target) const;

    // The phrases that start with the same two characters, neighbours in
    // source order: where the first one's line starts in data_ and how many
    // lines follow, in an open-addressing hash table keyed by those four
    // bytes.  The lines are read in place, one region of memory per
    // lookup, and loading builds no table of them.
    struct Slot {
        uint32_t key;           // 0: empty (no character has a zero byte)
        uint32_t begin, count;  // begin: from lines_
    };
    static uint32_t Key4(const unsigned char *p)
    {
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    }
    // Slots are stored as an index file holds them: two little-endian
    // uint32_t each, the key and begin << 8 | count, in a power of two of
    // them, at most half full.
    static uint32_t U32At(const unsigned char *p)
    {
        return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
               static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    }
    Slot SlotAt(size_t h) const
    {
        const unsigned char *s = slotsAt_ + 8 * h;
        const uint32_t where = U32At(s + 4);
        return Slot{U32At(s), where >> 8, where & 0xFF};
    }
    bool Find(uint32_t key, Slot &slot) const;

    // Whether some phrase may start with the two characters at p and hold
    // the doubtful character doubt at distance characters from its start,
    // by the filter: false for most places, without a look at the slots.
    bool MayStart(const unsigned char *p, uint16_t doubt, size_t distance) const
    {
        const uint32_t bit = FilterHash(Key4(p), doubt, distance) >> filterShift_;
        return (filterAt_[bit / 8] >> (bit % 8) & 1) != 0;
    }
    static constexpr unsigned kFilterLog2 = 20;  // as Parse makes it
    static uint32_t FilterHash(uint32_t key, uint16_t doubt, size_t distance)
    {
        // Multiplicative hashes, whose high bits mix every bit of the
        // keys: the filter takes as many of them as it has bits.
        uint32_t h =
            key * 0x9E3779B1u +
            (uint32_t{doubt} << 5 | static_cast<uint32_t>(distance)) * 0x85EBCA77u;
        h ^= h >> 15;
        return h * 0x2C1B3C6Du;
    }

    // Empties the set.
    void Clear();

    // The file's bytes: the text's lines, or the index.
    std::vector<unsigned char> data_;
    const unsigned char *lines_ = nullptr;  // the phrases' lines in data_
    const unsigned char *linesEnd_ = nullptr;
    size_t phrases_ = 0;
    std::vector<unsigned char> slots_;  // Parse's; an index's stay in data_
    const unsigned char *slotsAt_ = nullptr;
    size_t slotMask_ = 0;
    // One bit per hash of each phrase's first two characters with each
    // of its doubtful characters and that one's distance from the start,
    // bit k in byte k / 8, small enough to stay in cache: most places
    // where a phrase might start hold none, and this says so without a
    // miss on the slots.
    std::vector<unsigned char> filter_;  // Parse's
    const unsigned char *filterAt_ = nullptr;
    unsigned filterShift_ = 32;
    // One bit per pair: a doubtful character, in a few cache lines, as
    // every character of a run is looked up.
    std::vector<uint64_t> doubtful_;
    std::vector<uint16_t> single_;  // the doubtful character's counterpart
    // Per doubtful pair: bit k is set when some phrase holds it k
    // characters after its start.
    std::vector<uint32_t> offsets_;
    size_t longest_ = 0;
};

}  // namespace dravon::conv

#endif
