// Shared pieces of the tests on the shipped tables: the tables loaded from
// the working directory with conversion switched on, conversion of whole
// strings, and the code ranges of the two charsets.
#ifndef DRAVON_TESTS_SHIPPEDTABLES_H
#define DRAVON_TESTS_SHIPPEDTABLES_H

#include <gtest/gtest.h>

#include <string>

#include "tables/CharTbl.h"

namespace dravon::test {

// Loads dravongb.cod and dravonbg.cod from the working directory through
// InitCharTbl and then converts whatever code page the machine has.
class ShippedTablesTest : public ::testing::Test {
  protected:
    void SetUp() override;
};

std::string ToBig5(const std::string &gb);
std::string ToGb(const std::string &big5);

// True for the 7,445 codes of GB2312, by its rows: the symbol rows A1 to A9
// with their gaps, and the hanzi rows B0 to F7, of which D7 ends at F9.
bool IsGb2312(unsigned lead, unsigned trail);

// True for a code of Big5's shape: lead A1 to F9, trail 40 to 7E or A1 to FE.
bool IsBig5Shape(unsigned lead, unsigned trail);

}  // namespace dravon::test

#endif
