#include "tables/LoadCharTbl.h"

#include "tables/Direction.h"
#include "tables/TextStream.h"

namespace dravon {

int32_t LoadCharTbl(const char *fileName, CharTbl &table)
{
    if (fileName == nullptr)
        return 0;
    TextStream stream;
    if (!OpenTextStream(stream, fileName))
        return 0;
    // Records past the last entry cannot be stored; reading stops there.
    for (int32_t e = 1; e < kCharTblEntries; ++e) {
        const int lead = ReadText(stream);
        if (lead == kEndOfText)
            break;
        const int trail = ReadText(stream);
        if (trail == kEndOfText)
            break;  // a lone final byte is dropped
        table.entry[e][0] = static_cast<unsigned char>(lead);
        table.entry[e][1] = static_cast<unsigned char>(trail);
        if (ReadText(stream) == kEndOfText)
            break;  // the last record may lack its separator
    }
    CloseTextStream(stream);
    TableChanged(table);
    return 1;
}

}  // namespace dravon
