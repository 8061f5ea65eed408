// 3 × 3 convolution for the sharp and soft effects: each interior channel becomes the
// weighted sum of the same channel around it (kernel entries 3 × group + column, groups
// being the memory rows below, at and above), truncated and held to 0..255. The border
// is not written and stays black. The soft kernel (nine times 0.11) darkens by 1 %; the
// sharp kernel's weights add up to 0.8 + 0.007 × depth.
#pragma once

#include <cstdint>

#include "effects/simd_isa.h"

namespace fx {

// Rewrites the centre and the four edge entries of the sharp kernel for a depth 0..100.
void SharpKernelForDepth(int nDepth, double* pKernel);

void Convolve3x3(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, const double* pKernel);

// The plain loop, all nine products in their order: the reference.
void Convolve3x3Scalar(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                       const double* pKernel);

// The vector path for one instruction set, which the CPU must support.
void Convolve3x3Vector(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                       const double* pKernel);

}  // namespace fx
