#pragma once

#include <cstdint>

namespace fx {

// Rewrites the centre and the four edge entries of the sharp kernel for a depth 0..100.
void SharpKernelForDepth(int nDepth, double* pKernel);

void Convolve3x3(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, const double* pKernel);

}  // namespace fx
