// Where a sequence lies in its input, for messages.
#ifndef DRAVON_CONV_POSITION_H
#define DRAVON_CONV_POSITION_H

#include <cstdint>

namespace dravon::conv {

// Line and column, from 1; the column counts sequences (an ASCII byte, a
// character, a sequence that is none), and a line ends after each LF.
struct Position {
    uint64_t line;
    uint64_t column;
};

}  // namespace dravon::conv

#endif
