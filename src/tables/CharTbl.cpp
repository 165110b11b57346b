#include "tables/CharTbl.h"

namespace dravon {

// Zero until InitCharTbl fills them; a zero entry keeps the input pair.
CharTbl LocalCharTbl;
CharTbl UniCharTbl;

}  // namespace dravon
