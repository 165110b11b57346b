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
// between them.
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

    bool Empty() const { return entries_.empty(); }

    // The longest phrase, in characters (0 when there is none).
    size_t LongestChars() const { return longest_; }

    // Whether the pair starting at p names a doubtful character.
    bool Doubtful(const unsigned char *p) const { return (info_[Key(p)] & kDoubtful) != 0; }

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

private:
    struct Entry {
        uint32_t source;  // offset of the source bytes in data_
        uint32_t target;
        uint32_t bytes;   // length of each side
    };

    static uint16_t Key(const unsigned char *p)
    {
        return static_cast<uint16_t>(p[0] << 8 | p[1]);
    }

    // The length in bytes of the longest phrase at in[i..n), 0 for none.
    size_t LongestAt(const unsigned char *in, size_t i, size_t n, const Entry *&hit) const;

    // The phrases that start with the same two characters, as a range of
    // entries_, in an open-addressing hash table keyed by those four bytes.
    struct Slot {
        uint32_t key;  // 0: empty (no character has a zero byte)
        uint32_t begin, end;
    };
    static uint32_t Key4(const unsigned char *p)
    {
        return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
               static_cast<uint32_t>(p[2]) << 8 | p[3];
    }
    const Slot *Find(uint32_t key) const;

    // Whether some phrase may start with the two characters at p, by the
    // filter: false for most places, without a look at slots_.
    bool MayStart(const unsigned char *p) const
    {
        const uint32_t bit = FilterBit(Key4(p));
        return (filter_[bit / 64] >> (bit % 64) & 1) != 0;
    }
    static constexpr size_t kFilterBits = size_t{1} << 20;
    static uint32_t FilterBit(uint32_t key)
    {
        // A multiplicative hash's high bits mix every bit of the key.
        return (key * 0x9E3779B1u) >> 12;
    }

    std::vector<unsigned char> data_;
    std::vector<Entry> entries_;  // phrases only, sorted by source
    std::vector<Slot> slots_;     // a power of two, at most half full
    // One bit per hash of the keys of slots_, small enough to stay in
    // cache: most places where a phrase might start hold none, and this
    // says so without a miss on slots_.
    std::vector<uint64_t> filter_;
    // Per pair: kDoubtful, and the length in characters of the longest
    // phrase starting with it (0 for none).
    static constexpr uint8_t kDoubtful = 0x80;
    std::vector<uint8_t> info_;
    std::vector<uint16_t> single_;     // the doubtful character's counterpart
    // Per doubtful pair: bit k is set when some phrase holds it k
    // characters after its start.
    std::vector<uint32_t> offsets_;
    size_t longest_ = 0;
};

}  // namespace dravon::conv

#endif
