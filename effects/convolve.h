// 3 × 3 convolution for the sharp and soft effects: each interior channel becomes the
// weighted sum of the same channel around it (kernel entries 3 × group + column, groups
// being the memory rows below, at and above), truncated and held to 0..255. The border
// is not written and stays black. The soft kernel (nine times 0.11) darkens by 1 %; the
// sharp kernel's weights add up to 0.8 + 0.007 × depth.
#pragma once

#include <cstdint>

#include "effects/simd_isa.h"

namespace fx {

inline constexpr double kSoftKernel[9] = {0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11, 0.11};
// The sharp kernel before any depth is set.
inline constexpr double kSharpKernel[9] = {0.0, -0.5, 0.0, -0.5, 3.5, -0.5, 0.0, -0.5, 0.0};

// Rewrites the centre and the four edge entries of the sharp kernel for a depth 0..100.
void SharpKernelForDepth(int nDepth, double* pKernel);

// The vector path of the active instruction set.
void Convolve3x3(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, const double* pKernel);

// The vector path of one instruction set, which the CPU must support.
void Convolve3x3(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                 const double* pKernel);

namespace reference {
// The plain loop, all nine products in their order.
void Convolve3x3(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, const double* pKernel);
}  // namespace reference

}  // namespace fx
