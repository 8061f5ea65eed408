#include "effects/adjust_hsv.h"

namespace fx {

HsvPixel AdjustHsv(const uint8_t*, uint8_t*, int, int, int, int, int)
{
    return {};
}

}  // namespace fx
