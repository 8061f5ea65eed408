#pragma once

#include <cstdint>

namespace fx {

void PencilSketch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nEdge, int nDensity);

}  // namespace fx
