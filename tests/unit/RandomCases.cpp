/*
 * Fills tables and texts with draws from the caller's generator. Every draw advances that shared
 * state, so adding or reordering calls changes all data produced after them.
 */
#include "RandomCases.h"

namespace dravon::test {

void RandomTable(CharTbl &table, std::mt19937 &random)
{
    for (auto &entry : table.entry) {
        // Of eight kinds, 0 forces the first byte to 0x20, 1 forces it to zero and 2 forces the
        // second byte to zero; the other five leave both random.
        const auto kind = random() % 8;
        entry[0] = static_cast<unsigned char>(kind == 0   ? 0x20
                                              : kind == 1 ? 0
                                                          : random());
        entry[1] = static_cast<unsigned char>(kind == 2 ? 0 : random());
    }
    // Has to follow the loop, which also fills entry 0.
    table.entry[0][0] = 0xC1;
    table.entry[0][1] = 0xC2;
}

std::vector<unsigned char> RandomText(size_t n, bool nul, std::mt19937 &random)
{
    std::vector<unsigned char> text(n);
    const unsigned longRuns = static_cast<unsigned>(random() % 3);
    // The inner loop advances i; a run is at least 1 long, so the loop ends.
    for (size_t i = 0; i < n;) {
        const bool high = random() % 3 != longRuns % 2;
        const size_t run = 1 + random() % (random() % 4 == 0 ? 90 : 7);
        for (size_t k = 0; k < run && i < n; ++k, ++i) {
            // The low bits choose the kind of a single byte and r >> 4 its value. NUL is tested
            // first, since multiples of 16 are also multiples of 4.
            const auto r = random();
            if (high)
                text[i] = static_cast<unsigned char>(0xA0 + r % 0x60);
            else if (nul && r % 16 == 0)
                text[i] = 0;
            else if (r % 4 == 0)
                text[i] = static_cast<unsigned char>(0x80 + (r >> 4) % 0x20);
            else
                text[i] = static_cast<unsigned char>(1 + (r >> 4) % 0x7F);
        }
    }
    return text;
}

}  // namespace dravon::test
