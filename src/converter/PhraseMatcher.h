// The phrases applied to a run of characters by a word model: each
// character with several counterparts ("doubtful") takes what the
// phrases covering it agree on, or, where they disagree, what the
// cheapest segmentation of the text around it into words writes for it;
// elsewhere the table's choice stands.  The reference of these rules is
// tools/gentables/wordmodel.py.
#ifndef DRAVON_CONVERTER_PHRASEMATCHER_H
#define DRAVON_CONVERTER_PHRASEMATCHER_H

#include <cstddef>
#include <cstdint>

#include "converter/PhraseIndex.h"

namespace dravon::converter {

// Called for a doubtful character that no phrase decided, with its offset
// in bytes from in.
using AloneFn = void (*)(void *context, size_t offset);

// Converts the n bytes at in (n even), whole two-byte characters of a run
// that starts before bytes earlier (before even; those characters are
// decided already and are read only): out holds what the table writes
// for in, and gets the word model's choice for each doubtful character.
// A decision reads at most index.Reach() characters on either side of its
// character, within the run.  When more is set the run may go on in the
// next piece of input: the characters whose decision may need more are
// left, and the result is the number of bytes of out that are final (all
// but the last Reach() characters); the caller passes the rest again,
// with the run's continuation and before it up to Reach() characters it
// has passed.  Otherwise the result is n.  doubtful holds the offsets in
// characters of the doubtful characters at in, all count of them in
// order, or is null for the matcher to find them.  alone, when not null,
// is called for each doubtful character that no phrase decided, in order.
size_t MatchPhrases(const PhraseIndex &index, const unsigned char *in, size_t before,
                    size_t n, unsigned char *out, bool more, const uint32_t *doubtful,
                    size_t count, AloneFn alone, void *context);

// What an open run may have to leave for the next piece, and keep before
// it: the reach of a decision, at least one character.
size_t HoldBackFor(const PhraseIndex &index);

}  // namespace dravon::converter

#endif
