// Random tables and texts for the scan tests, from a seeded generator so
// that a failure repeats.
#ifndef DRAVON_TESTS_RANDOMCASES_H
#define DRAVON_TESTS_RANDOMCASES_H

#include <cstddef>
#include <random>
#include <vector>

#include "tables/CharTbl.h"

namespace dravon::test {

// Entries of every kind the scan treats differently: counterparts, the
// no-counterpart mark, zero entries and entries with one zero byte; entry
// 0, which record -1 reads, not zero.
void RandomTable(CharTbl &table, std::mt19937 &random);

// Runs of single bytes and of high bytes, so that pairs start at both
// parities of every word, lane and block, with bytes 0x80..0x9F among the
// single bytes and, when nul is set, NUL bytes too.  Some texts are mostly
// high bytes, some mostly single bytes.
std::vector<unsigned char> RandomText(size_t n, bool nul, std::mt19937 &random);

}  // namespace dravon::test

#endif
