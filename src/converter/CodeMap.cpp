/*
 * Turns a conversion's table into a map indexed by two-byte code, so that converting a character
 * takes a lookup instead of record arithmetic. The filling counts on a zeroed map, since it writes
 * plain only for codes the table alone decides and leaves the others as they were. Marking the
 * doubtful characters has to come second: it looks for the character bit that the filling sets,
 * and a later filling would overwrite its marks.
 */
#include "converter/CodeMap.h"

#include "converter/DataFiles.h"
#include "converter/Doubtful.h"
#include "converter/PhraseIndex.h"

namespace dravon::converter {

CodeMapPtr NewCodeMap()
{
    return CodeMapPtr(static_cast<CodeMap *>(std::calloc(1, sizeof(CodeMap))));
}

void BuildCodeMap(CodeMap &map, const Conversion &conversion, const TableRecords &table)
{
    const bool gbInput = IsGbSide(conversion.from);
    const bool noteOutside = gbInput && conversion.outsideKind != kNoKind;
    const TrailBytes &trails = gbInput ? kGbkTrails : kCp950Trails;
    // Read once: the map's stores may alias the conversion's fields.
    const bool copy = conversion.copy;
    const unsigned outSquare = conversion.outSquare, inSquare = conversion.inSquare;
    // No code with another lead byte is a character, nor a pair.
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
        // A row's records follow its trail bytes, from the first one's.
        const int32_t first = conversion.record(lead, trails.byte[0]);
        // The row is tested as a whole: with first 10 and 5 trail bytes, the table needs at least
        // 15 records. A row that fails still gets kPair below, so its codes count as pairs without
        // being characters.
        const bool records = first >= 0 && first + trails.count <= table.count;
        for (int32_t k = 0; k < trails.count; ++k) {
            const unsigned trail = trails.byte[k];
            const unsigned slot = lead << 8 | trail;
            map.kind[slot] = kPair;
            if (!records)
                continue;
            const unsigned char *entry = table.At(first + k);
            if (entry[0] == kNoCounterpart || entry[0] == 0 || entry[1] == 0)
                continue;
            uint8_t kind = kPair | kChar;
            if (noteOutside && !InGb2312(lead, trail))
                kind |= kOutside | kNoted;
            const unsigned char pair[2] = {static_cast<unsigned char>(lead),
                                           static_cast<unsigned char>(trail)};
            if (!copy) {
                const auto counterpart = static_cast<unsigned>(entry[0] << 8 | entry[1]);
                if (counterpart == outSquare && slot != inSquare)
                    kind |= kSquare | kNoted;
            }
            std::memcpy(&map.out[slot], copy ? pair : entry, 2);
            map.kind[slot] = kind;
            if ((kind & kNoted) == 0)
                map.plain[slot] = map.out[slot];
        }
    }
}

void MarkDoubtful(CodeMap &map, const PhraseIndex &phrases, const Doubtful &doubtful)
{
    phrases.ForEachDoubtful([&](uint16_t code) {
        const unsigned char pair[2] = {static_cast<unsigned char>(code >> 8),
                                       static_cast<unsigned char>(code)};
        const unsigned slot = SlotOf(pair);
        if ((map.kind[slot] & kChar) == 0)
            return;
        map.kind[slot] |= kDoubtful;
        if (doubtful.Note(code) != nullptr)
            map.kind[slot] |= kDoubt;
        // With plain at 0 the single load no longer converts this character, so a reader has to
        // turn to kind, where the marks are.
        map.plain[slot] = 0;
    });
}

}  // namespace dravon::converter
