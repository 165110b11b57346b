// What the default mode knows of every two-byte code of its input: whether
// it is a character of the input encoding, what it is written as, and
// whether the stream tells of it.
#ifndef DRAVON_CONVERTER_CODEMAP_H
#define DRAVON_CONVERTER_CODEMAP_H

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "converter/Conversion.h"

namespace dravon::converter {

class PhraseIndex;
class Doubtful;
struct TableRecords;

// The bits of CodeMap::kind.  A code without kChar is no character: with
// kPair its trail byte is in range, so the two bytes go together;
// without, the lead byte stands alone.
enum : uint8_t {
    kChar = 1,       // a character of the input encoding
    kSquare = 2,     // a character the output side lacks: written as the square
    kOutside = 4,    // a GBK character outside GB2312 that is a finding here
    kPair = 8,       // lead and trail byte in range
    kNoted = 16,     // kSquare or kOutside: a finding wherever it stands
    kDoubtful = 32,  // a character with several counterparts (MarkDoubtful)
    kDoubt = 64,     // doubtful, and a finding where no phrase decides it
};

// The slot of the pair at p: lead byte first, so that the characters of
// a row, which text uses together, share cache lines.
inline unsigned SlotOf(const unsigned char *p)
{
    return static_cast<unsigned>(p[0] << 8 | p[1]);
}

// Indexed by SlotOf the input pair; out holds a character's output pair
// in the machine's byte order, ready to store with one write.  plain is
// out for a character that the table alone decides and nothing is told of
// (neither kNoted nor kDoubtful), 0 for any other code: most text is such
// characters, and one load tells and converts them.
struct CodeMap {
    uint8_t kind[0x10000];
    uint16_t out[0x10000];
    uint16_t plain[0x10000];
};

struct FreeCodeMap {
    void operator()(CodeMap *map) const { std::free(map); }
};
using CodeMapPtr = std::unique_ptr<CodeMap, FreeCodeMap>;

// A map of zeros (no code is anything), null when memory ran out.  The
// system gives such memory zeroed and untouched, and building the map
// touches only the pages of the two-byte codes, so a process that
// converts a little pays for little of it.
CodeMapPtr NewCodeMap();

// Fills a new map for conversion with its table's records.  A record
// starting with the no-counterpart mark, or holding a zero byte, is no
// character; the square of the output side, for any code but the input
// side's own square, is a character the output side lacks.
void BuildCodeMap(CodeMap &map, const Conversion &conversion, const TableRecords &table);

// Marks the characters with several counterparts, so that a run without
// one skips the phrases, and those that doubtful says something of.
void MarkDoubtful(CodeMap &map, const PhraseIndex &phrases, const Doubtful &doubtful);

}  // namespace dravon::converter

#endif
