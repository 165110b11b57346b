#include "dravon.h"
#include "frame/IsGbSystem.h"
#include "tables/LoadCharTbl.h"

namespace dravon {

int32_t IsGbSystem = 0;

}  // namespace dravon

using namespace dravon;

extern "C" int32_t DRAVON_CALL InitCharTbl(void)
{
    IsGbSystem = IsGbCodePage() == 1 ? 1 : 0;
    // Both tables are loaded whatever the code page; the second file is not
    // opened when the first one fails.
    if (LoadCharTbl("dravongb.cod", LocalCharTbl) == 0)
        return 0;
    return LoadCharTbl("dravonbg.cod", UniCharTbl) != 0 ? 1 : 0;
}
