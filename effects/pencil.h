// Pencil drawing: each interior pixel turns black when a diagonal gradient of any channel
// (two constant kernels, upper left against lower right and upper right against lower left)
// exceeds the edge threshold (0..100), or when the density (0..100, 0 = off) is above one
// of its channels; otherwise white. The border is not written and stays black.
#pragma once

#include <cstdint>

#include "effects/simd_isa.h"

namespace fx {

// The vector path of the active instruction set.
void PencilSketch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nEdge, int nDensity);

// The vector path of one instruction set, which the CPU must support.
void PencilSketch(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                  int nEdge, int nDensity);

namespace reference {
// The plain per-pixel loop over the two kernels.
void PencilSketch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nEdge, int nDensity);
}  // namespace reference

}  // namespace fx
