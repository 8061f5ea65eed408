#pragma once

#include <cstdint>

namespace fx {

constexpr int kRandomTableSize = 1024;

// Tiles across for glass kinds 0..2, or 0 for any other kind.
int GlassTileCount(int nKind);

void PaintGlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nCount,
                     int nDepth, const int* pRandom);

}  // namespace fx
