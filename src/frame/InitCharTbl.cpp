#include "dravon.h"
#include "frame/IsGbSystem.h"
#include "tables/Direction.h"
#include "tables/LoadCharTbl.h"

namespace dravon {

std::atomic<int32_t> IsGbSystem{0};

}  // namespace dravon

using namespace dravon;

extern "C" int32_t DRAVON_CALL InitCharTbl(void)
{
    IsGbSystem.store(IsGbCodePage() == 1 ? 1 : 0, std::memory_order_relaxed);
    // Both tables are loaded whatever the code page; the second file is not
    // opened when the first one fails.
    const Direction gb = Direction::GbToBig5;
    const Direction big5 = Direction::Big5ToGb;
    if (LoadCharTbl(TableFileOf(gb), TableOf(gb)) == 0)
        return 0;
    return LoadCharTbl(TableFileOf(big5), TableOf(big5)) != 0 ? 1 : 0;
}
