#include "effects/frame.h"

namespace fx {

void DrawFrame(const uint8_t*, uint8_t*, int, int, int)
{
}

}  // namespace fx
