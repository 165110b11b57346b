// What the default mode knows of every two-byte code of its input: whether
// it is a character of the input encoding, and what it is written as.
#ifndef DRAVON_CONV_CODEMAP_H
#define DRAVON_CONV_CODEMAP_H

#include <cstdint>
#include <cstring>

#include "Encoding.h"
#include "tables/CharTbl.h"

namespace dravon::conv {

// The bits of CodeMap::kind.  A code without kChar is no character: with
// kPair its trail byte is in range, so the two bytes go together;
// without, the lead byte stands alone.
enum : uint8_t {
    kChar = 1,           // a character of the input encoding
    kSquare = 2,         // a character the output side lacks: written as the square
    kOutsideGb2312 = 4,  // a GBK character that GB2312 does not have
    kPair = 8,           // lead and trail byte in range
    kNoted = 16,         // a character the stream tells of in this conversion
    kDoubtful = 32,      // a character with several counterparts (MarkDoubtful)
};

// Lead bytes of both input encodings, as GBK and code page 950 read them.
constexpr bool IsLead(unsigned byte)
{
    return byte >= 0x81 && byte <= 0xFE;
}

// The white square, each side's mark for a character the other side lacks.
constexpr uint16_t kGbSquare = 0xA1F5;
constexpr uint16_t kBig5Square = 0xA1BC;

// Record numbers of the tool's own tables; -1 for a pair outside them.
// GBK: lead 81-FE, 190 trail bytes 40-7E, 80-FE.
int32_t GbkRecord(unsigned lead, unsigned trail);
// Code page 950: lead 81-FE, 157 trail bytes 40-7E, A1-FE.
int32_t Cp950Record(unsigned lead, unsigned trail);
// The library's Big5 table read as code page 950 reads it: lead A1-FE.
int32_t Big5LibraryRecord(unsigned lead, unsigned trail);

using RecordOf = int32_t (*)(unsigned lead, unsigned trail);

// Which table a conversion reads and by which record numbers; copy when
// FROM and TO are on the same side and the table only tells characters
// from what is none.
struct TablePlan {
    const char *fileName;
    RecordOf record;
    bool copy;
};
TablePlan PlanFor(Encoding from, Encoding to);

// The slot of the pair at p: its two bytes read as one uint16_t in the
// machine's byte order, so that finding it is one load.
inline unsigned SlotOf(const unsigned char *p)
{
    uint16_t slot;
    std::memcpy(&slot, p, sizeof slot);
    return slot;
}

// Indexed by SlotOf the input pair; out holds the output pair's two bytes
// in the same order, ready to store.
struct CodeMap {
    Encoding from;
    Encoding to;
    bool copy;
    uint8_t kind[0x10000];
    uint16_t out[0x10000];
};

// Fills map for a conversion from FROM to TO with the table PlanFor names.
// An entry starting with the no-counterpart mark, or holding a zero byte
// (past the end of a short file), is no character; the square of the
// output side, for any code but the input side's own square, is a
// character the output side lacks.
void BuildCodeMap(CodeMap &map, Encoding from, Encoding to, const CharTbl &table);

}  // namespace dravon::conv

#endif
