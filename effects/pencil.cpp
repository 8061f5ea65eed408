#include "effects/pencil.h"

namespace fx {

void PencilSketch(const uint8_t*, uint8_t*, int, int, int, int)
{
}

}  // namespace fx
