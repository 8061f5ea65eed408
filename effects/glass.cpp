#include "effects/glass.h"

namespace fx {

int GlassTileCount(int nKind)
{
    switch (nKind) {
    case 0: return 16;
    case 1: return 12;
    case 2: return 8;
    default: return 0;
    }
}

void PaintGlassTiles(const uint8_t*, uint8_t*, int, int, int, int, const int*)
{
}

}  // namespace fx
