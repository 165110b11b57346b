#include "tables/SharedPairMap.h"

namespace dravon {

void SharedPairMap::Rebuild(const CharTbl &table, KeyLayout keyLayout)
{
    const uint32_t rebuilds = rebuilds_.load(std::memory_order_relaxed);
    // An odd count: the map not published is being written.  The fence
    // keeps the writes below from being seen before it, by any conversion
    // that reads the count after reading what they wrote.
    rebuilds_.store(rebuilds + 1, std::memory_order_release);
    CountFence(std::memory_order_release);
    WritePairs(maps_[Published(rebuilds) ^ 1u], table, keyLayout);
    rebuilds_.store(rebuilds + 2, std::memory_order_release);
}

}  // namespace dravon
