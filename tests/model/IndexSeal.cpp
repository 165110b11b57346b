/*
 * Recomputes the checksums stored in a phrase index from its present bytes, block by block into
 * the directory and then the header's, which covers the directory and so has to come last.
 */
#include "IndexSeal.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "converter/Checksum.h"

namespace dravon::model {

namespace {

// The header's size and where in it its checksum, the number of blocks
// and the directory are (data/README.md).
constexpr size_t kChecksumAt = 16, kCheckedFrom = 24, kBlocksAt = 68, kHeader = 72;
constexpr size_t kBlock = 4096;

void PutU64(unsigned char *p, uint64_t v)
{
    for (size_t k = 0; k < 8; ++k)
        p[k] = static_cast<unsigned char>(v >> 8 * k);
}

}  // namespace

void SealPhraseIndex(std::vector<unsigned char> &index)
{
    if (index.size() < kHeader)
        return;
    const unsigned char *b = index.data() + kBlocksAt;
    const size_t blocks = static_cast<uint32_t>(b[0] | b[1] << 8 | b[2] << 16) |
                          static_cast<uint32_t>(b[3]) << 24;
    // The cap keeps a huge block count from overflowing the sum: a count of FFFFFFFF in 100 bytes
    // gives 72 + 8 * 100 = 872, past the end, so nothing is written.
    const size_t bodyAt = kHeader + 8 * std::min(blocks, index.size());
    for (size_t k = 0; k < blocks && bodyAt + kBlock * k < index.size(); ++k)
        PutU64(index.data() + kHeader + 8 * k,
               converter::Checksum(index.data() + bodyAt + kBlock * k,
                                   std::min(kBlock, index.size() - bodyAt - kBlock * k)));
    if (bodyAt <= index.size())
        PutU64(index.data() + kChecksumAt,
               converter::Checksum(index.data() + kCheckedFrom, bodyAt - kCheckedFrom));
}

}  // namespace dravon::model
