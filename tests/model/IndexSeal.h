// A phrase index's checksums made to fit its bytes again, as a file made
// to pass them would be: how the tests and the fuzz target reach the
// checks that come after the checksums.
#ifndef DRAVON_INDEXSEAL_H
#define DRAVON_INDEXSEAL_H

#include <vector>

namespace dravon::model {

// Each block's checksum of 4,096 bytes of the body, as far as the
// directory and the body go, then the header's over its counts and the
// directory; bytes too short for a header are left as they are.
void SealPhraseIndex(std::vector<unsigned char> &index);

}  // namespace dravon::model

#endif
