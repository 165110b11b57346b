// The pair map of one of the library's two tables, which InitCharTbl
// rebuilds while conversions on other threads may be reading it.
#ifndef DRAVON_SHAREDPAIRMAP_H
#define DRAVON_SHAREDPAIRMAP_H

#include <atomic>
#include <cstdint>

#include "tables/CharTbl.h"
#include "tables/PairMap.h"

namespace dravon {

// A fence that orders the reads or writes of a map against the count.
// ThreadSanitizer models no fence, and GCC warns at each one under it; it
// needs none here, since all that a rebuild and a conversion share is read
// and written atomically.  The builds under it are x86, where an acquire
// or release fence is no instruction, only a barrier to the compiler, so
// they keep exactly that.
inline void CountFence(std::memory_order order)
{
#if defined(__SANITIZE_THREAD__)
    std::atomic_signal_fence(order);
#else
    std::atomic_thread_fence(order);
#endif
}

// Two maps take turns.  A rebuild writes the one not in use and then
// publishes it with one store, so a conversion that takes the published
// map finds it whole.  A conversion that took a map before a rebuild may
// still be reading it when the next rebuild writes over it; the count of
// rebuilds, read before and after the conversion, says whether that can
// have happened, and the conversion then runs again on the new map (its
// input is unchanged, so running again is safe).  Readers write nothing
// shared, so a short conversion pays two loads and no atomic
// read-modify-write.
//
// Zero as a static, which is two empty maps and the first one published;
// a rebuild writes only the slots of pairs, and the others stay zero.
// Rebuilds come from one thread at a time.
class SharedPairMap {
  public:
    // The map that conversions start on, and the count it was taken at.
    struct View {
        const PairMap *map;
        uint32_t rebuilds;
    };

    View Take() const
    {
        const uint32_t rebuilds = rebuilds_.load(std::memory_order_acquire);
        return View{&maps_[Published(rebuilds)], rebuilds};
    }

    // True when no rebuild has written over view.map since Take gave it,
    // so what was read from it is what it held then.
    bool Unchanged(View view) const
    {
        CountFence(std::memory_order_acquire);
        const uint32_t now = rebuilds_.load(std::memory_order_relaxed);
        // Each rebuild raises the count to odd before it writes the map not
        // published and to even when it has published it.  A map taken at
        // count c was published at the even count e = c rounded down, and
        // is written next by the rebuild after next, which raises the
        // count from e + 2 to e + 3.
        return now - (view.rebuilds & ~1u) <= 2;
    }

    // What read gives for the published map, from a run that no rebuild
    // overlapped enough to write over that map; read must be safe to run
    // again on the same input, and most runs are the first.
    template <typename Read>
    auto ReadWhole(Read read) const
    {
        for (;;) {
            const View view = Take();
            const auto result = read(*view.map);
            if (Unchanged(view))
                return result;
        }
    }

    // The published map, for callers that no rebuild can overlap.
    const PairMap &Current() const { return *Take().map; }

    void Rebuild(const CharTbl &table, KeyLayout keyLayout);

  private:
    // The map published after the rebuilds counted so far: each completed
    // rebuild adds 2 and publishes the other map.
    static uint32_t Published(uint32_t rebuilds) { return (rebuilds >> 1) & 1u; }

    PairMap maps_[2];
    std::atomic<uint32_t> rebuilds_;
};

}  // namespace dravon

#endif
