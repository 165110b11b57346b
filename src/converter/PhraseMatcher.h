// The phrases applied to a run of characters: where a phrase covers a
// character with several counterparts, the phrase decides it; elsewhere
// the table's choice stands, and a doubtful character alone takes the
// counterpart the index gives it.
#ifndef DRAVON_CONVERTER_PHRASEMATCHER_H
#define DRAVON_CONVERTER_PHRASEMATCHER_H

#include <cstddef>
#include <cstdint>

#include "converter/PhraseIndex.h"

namespace dravon::converter {

// Called for a doubtful character that no phrase covered, with its offset
// in bytes from the start of the run.
using AloneFn = void (*)(void *context, size_t offset);

// Converts a run of n bytes of whole two-byte characters (n even): out
// holds what the table writes for in, and gets the phrases' counterparts
// where they apply.  Matching is longest first at each position, left to
// right, as OpenCC does.  When more is set the run may go on in the next
// piece of input: the conversion stops at a place where what follows
// cannot change what came before, and the result is the number of bytes of
// out that are final; the caller passes the rest again, with the run's
// continuation.  Otherwise the result is n.  doubtful holds the offsets in
// characters of the run's doubtful characters, all count of them in
// order, or is null for the matcher to find them.  alone, when not null,
// is called for each doubtful character decided alone, in order.
size_t MatchPhrases(const PhraseIndex &index, const unsigned char *in, size_t n,
                    unsigned char *out, bool more, const uint32_t *doubtful, size_t count,
                    AloneFn alone, void *context);

// What an open run may have to leave for the next piece: all but the
// first character of the longest phrase, and at least one character.
size_t HoldBackFor(const PhraseIndex &index);

}  // namespace dravon::converter

#endif
