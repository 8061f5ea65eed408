// Pencil drawing: each interior pixel turns black when a diagonal gradient of any channel
// (two constant kernels, upper left against lower right and upper right against lower left)
// exceeds the edge threshold (0..100), or when the density (0..100, 0 = off) is above one
// of its channels; otherwise white. The border is not written and stays black.
#pragma once

#include <cstdint>

#include "effects/simd_isa.h"

namespace fx {

void PencilSketch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nEdge, int nDensity);

// The plain per-pixel loop over the two kernels: the reference.
void PencilSketchScalar(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nEdge,
                        int nDensity);

// The vector path for one instruction set, which the CPU must support.
void PencilSketchVector(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                        int nEdge, int nDensity);

}  // namespace fx
