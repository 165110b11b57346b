/*
 * Gives the table tests their loaded tables, conversions of whole strings and the code ranges of
 * both charsets. ToBig5 and ToGb go through the exported functions and so depend on the tables and
 * the flag that SetUp prepares; the two range checks are plain arithmetic and need neither.
 */
#include "ShippedTables.h"

#include "dravon.h"
#include "frame/IsGbSystem.h"

namespace dravon::test {

void ShippedTablesTest::SetUp()
{
    ASSERT_EQ(InitCharTbl(), 1)
        << "dravongb.cod and dravonbg.cod must be in the working directory";
    // Set after InitCharTbl, which sets the flag itself from the system's code page.
    IsGbSystem = 1;
}

std::string ToBig5(const std::string &gb)
{
    // The extra byte takes the terminator the conversion writes; the resize drops it, as the text
    // keeps its length.
    std::string out(gb.size() + 1, '\0');
    Local2UniChar(gb.c_str(), out.data());
    out.resize(gb.size());
    return out;
}

std::string ToGb(const std::string &big5)
{
    std::string out(big5.size() + 1, '\0');
    Uni2LocalChar(big5.c_str(), out.data());
    out.resize(big5.size());
    return out;
}

bool IsGb2312(unsigned lead, unsigned trail)
{
    // Cells of each symbol row, as [first, last] ranges.
    struct Span {
        unsigned lead, first, last;
    };
    static const Span symbols[] = {
        {0xA1, 0xA1, 0xFE}, {0xA2, 0xB1, 0xE2}, {0xA2, 0xE5, 0xEE}, {0xA2, 0xF1, 0xFC},
        {0xA3, 0xA1, 0xFE}, {0xA4, 0xA1, 0xF3}, {0xA5, 0xA1, 0xF6}, {0xA6, 0xA1, 0xB8},
        {0xA6, 0xC1, 0xD8}, {0xA7, 0xA1, 0xC1}, {0xA7, 0xD1, 0xF1}, {0xA8, 0xA1, 0xBA},
        {0xA8, 0xC5, 0xE9}, {0xA9, 0xA4, 0xEF},
    };
    if (trail < 0xA1 || trail > 0xFE) {
        return false;
    }
    if (lead >= 0xB0 && lead <= 0xF7) {
        return lead != 0xD7 || trail <= 0xF9;
    }
    for (const auto &s : symbols) {
        if (s.lead == lead && trail >= s.first && trail <= s.last) {
            return true;
        }
    }
    return false;
}

bool IsBig5Shape(unsigned lead, unsigned trail)
{
    return lead >= 0xA1 && lead <= 0xF9 &&
           ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0xA1 && trail <= 0xFE));
}

}  // namespace dravon::test
