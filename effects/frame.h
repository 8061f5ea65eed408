#pragma once

#include <cstdint>

namespace fx {

// Kinds 0..7; any other kind writes nothing. Kinds 6 and 7 draw from the process-wide generator.
void DrawFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nKind);

}  // namespace fx
