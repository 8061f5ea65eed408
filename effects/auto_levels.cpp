#include "effects/auto_levels.h"

namespace fx {

void AutoLevels(const uint8_t*, uint8_t*, int, int)
{
}

}  // namespace fx
