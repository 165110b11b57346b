// DRAVON_BY_CHAR: a stream converted exactly as dravon.h converts a
// string, by the library's scan through a pair map of the converter's own
// table, and, when its findings are asked for, looked at a second time to
// count its characters and tell of those kept and of lone lead bytes.
#ifndef DRAVON_CONVERTER_BYCHAR_H
#define DRAVON_CONVERTER_BYCHAR_H

#include <cstddef>
#include <cstdint>

#include "convert/StreamConvert.h"
#include "converter/Conversion.h"
#include "converter/Findings.h"
#include "tables/CharTbl.h"
#include "tables/PairMap.h"

namespace dravon::converter {

class ByChar {
  public:
    // table is null for a copy; map is built from it and kept.
    ByChar(const Conversion &conversion, const CharTbl *table, PairMap &map,
           const Findings &findings, dravon_counts &counts);

    void Start();
    size_t Held() const { return stream_.held ? 1 : 0; }

    // As CharStream's: out has room for Held() + n bytes.
    size_t Feed(const unsigned char *in, size_t n, unsigned char *out);
    size_t Finish(unsigned char *out);

  private:
    // Whether the characters are looked at.
    bool Looking() const;
    void Look(const unsigned char *in, size_t n);
    void LookPair(const unsigned char *pair, uint64_t offset);
    void LookLoneLead(const unsigned char *lead, uint64_t offset);

    const CharTbl *table_;
    KeyLayout keyLayout_;
    const Findings &findings_;
    dravon_counts &counts_;
    StreamConvert stream_;
    // The second look: a lead byte from the end of the last piece, and the
    // position of the next sequence.
    bool lookHeld_ = false;
    unsigned char lookHeldByte_ = 0;
    Position at_{1, 1};
};

}  // namespace dravon::converter

#endif
