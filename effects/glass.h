// Glass tiles: a grid of square tiles, W / count pixels on a side from the bottom-left
// corner, each lightened (or, for a negative depth, darkened) by its own table entry.
#pragma once

#include <cstdint>

#include "effects/random_draw.h"

namespace fx {

// Tiles across for glass kinds 0..2, or 0 for any other kind.
int GlassTileCount(int nKind);

// W / count, but at least 1: a picture narrower than the tile count gets one tile per column.
int GlassTileSide(int nWidth, int nCount);

// (depth × 256) / 100 without the 32-bit overflow of a huge stored depth.
long long GlassAmplitude(int nDepth);

// pRandom holds kRandomTableSize entries 0..kRandomMax. A tile row starts at table index
// W × row / T; indices wrap modulo the table size, so tall or narrow pictures reuse entries.
void PaintGlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nCount,
                     int nDepth, const int* pRandom);

// Memory rows nFirst..nLast-1 of PaintGlassTiles's result alone; row i is written at
// pDstRows + (i - nFirst) × DibStride(nWidth). A row depends on its index and the table only.
void PaintGlassRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nCount, int nDepth,
                    const int* pRandom, int nFirst, int nLast);

namespace reference {
void PaintGlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nCount,
                     int nDepth, const int* pRandom);
}  // namespace reference

}  // namespace fx
