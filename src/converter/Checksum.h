// The checksum of a data file's content: XXH64 with seed 0, as
// `xxhsum -H64` computes it (the algorithm of doc/xxhash_spec.md in
// https://github.com/Cyan4973/xxHash), about ten bytes a cycle: a file of
// a few megabytes is checked in a fraction of a millisecond.
#ifndef DRAVON_CONVERTER_CHECKSUM_H
#define DRAVON_CONVERTER_CHECKSUM_H

#include <cstddef>
#include <cstdint>

namespace dravon::converter {

uint64_t Checksum(const unsigned char *bytes, size_t n);

}  // namespace dravon::converter

#endif
