// What joins the phrases to the code map: which characters send a run
// to the phrases, and how much of an open run the stream holds back.
#ifndef DRAVON_CONV_PHRASEJOIN_H
#define DRAVON_CONV_PHRASEJOIN_H

#include <cstddef>
#include <cstdint>

#include "CodeMap.h"
#include "Phrases.h"

namespace dravon::conv {

// Marks in map the characters with several counterparts, so that a run
// without one skips the phrases.
void MarkDoubtful(CodeMap &map, const Phrases &phrases);

// What an open run may have to leave for the next read: all but the first
// character of the longest phrase, and at least one character.
size_t HoldBackFor(const Phrases *phrases);

}  // namespace dravon::conv

#endif
