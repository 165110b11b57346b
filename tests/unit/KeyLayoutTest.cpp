/*
 * Pins the arithmetic that turns a lead and trail byte into a record number, including codes
 * outside the regular ranges, and then checks that the highest record of either layout still has
 * an entry.
 */
#include <gtest/gtest.h>

#include "tables/CharTbl.h"

namespace dravon {
namespace {

struct IndexCase {
    unsigned lead, trail;
    int32_t record;
};

TEST(KeyLayout, LocalCharIndex)
{
    // A lead spans 94 records, so B0 A1 is 15 * 94 = 1410. A trail below A1 counts backwards into
    // earlier rows: A2 42 is 94 - 95 = -1.
    const IndexCase cases[] = {
        {0xA1, 0xA1, 0},    {0xA1, 0xFE, 93},   {0xA2, 0xA1, 94},   {0xB0, 0xA1, 1410},
        {0xFE, 0xFE, 8835}, {0xFF, 0xFF, 8930}, {0xB0, 0x41, 1314}, {0xAE, 0xFD, 1314},
        {0xA1, 0xFF, 94},   {0xA0, 0xFF, 0},    {0xA0, 0xFE, -1},   {0xA1, 0xA0, -1},
        {0xA2, 0x42, -1},   {0xA2, 0x41, -2},   {0xA0, 0x00, -255},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LocalCharIndex(c.lead, c.trail), c.record)
            << std::hex << c.lead << ' ' << c.trail;
}

TEST(KeyLayout, UniCharIndex)
{
    // A lead spans 157 records: trails from 40 count from column 0, and A1 restarts at column 63.
    // Trails 80 and A2 therefore meet in column 64, which after A4 is 471 + 64 = 535.
    const IndexCase cases[] = {
        {0xA1, 0x40, 0},     {0xA1, 0x7E, 62},  {0xA1, 0xA1, 63},  {0xA1, 0xFE, 156},
        {0xA2, 0x40, 157},   {0xA4, 0x40, 471}, {0xA4, 0xA1, 534}, {0xFE, 0xFE, 14757},
        {0xFF, 0xFF, 14915}, {0xA4, 0x80, 535}, {0xA4, 0xA2, 535}, {0xA1, 0xFF, 157},
        {0xA0, 0xFF, 0},     {0xA0, 0xFE, -1},  {0xA1, 0x3F, -1},  {0xA1, 0x3E, -2},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UniCharIndex(c.lead, c.trail), c.record)
            << std::hex << c.lead << ' ' << c.trail;
}

// Every pair the scan can meet either has an entry or lies below record -1,
// which the scan keeps without a lookup.
TEST(KeyLayout, EveryPairStaysInsideTheTable)
{
    for (KeyLayout layout : {LocalCharIndex, UniCharIndex}) {
        int32_t highest = -1;
        for (unsigned lead = 0xA0; lead <= 0xFF; ++lead)
            for (unsigned trail = 0; trail <= 0xFF; ++trail)
                highest = std::max(highest, layout(lead, trail));
        // Entries lie one above records, so FF FF, record 14915 under UniCharIndex, needs entry
        // 14916.
        EXPECT_LT(highest + 1, kCharTblEntries);
    }
}

}  // namespace
}  // namespace dravon
