// The vector paths as one table of kernels per instruction set: the same source (the
// *_lanes.h headers) is compiled once for each set in simd_<set>.cpp, and each of those
// files exports only its table. The effects call through the active table, picked once;
// each keeps its plain loop as the reference. Strides come from DibStride in the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/simd_isa.h"

namespace fx {

struct HsvTables;

struct SimdKernels {
    void (*pfnConvolve3x3Rows)(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                               size_t nStride, const double* pKernel);
    void (*pfnPencilRows)(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                          size_t nStride, int nEdge, int nDensity);
    void (*pfnAdjustHsvRows)(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                             size_t nStride, const HsvTables& tables);
    bool bHsvRowsReadLevels;  // whether they read tables.pLevels, 256 KB made for each call
    void (*pfnAutoLevelsExtremes)(const uint8_t* pSrc, int nWidth, int nHeight, size_t nStride,
                                  uint8_t* pMax, uint8_t* pMin);
    // Every row given, interior columns only (the extremes above take rows 1..H-2).
    void (*pfnAutoLevelsStretch)(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nRows,
                                 size_t nStride, const int* pMax, const int* pMin);
};

namespace baseline { extern const SimdKernels kKernels; }
namespace avx2 { extern const SimdKernels kKernels; }
namespace avx512 { extern const SimdKernels kKernels; }

// The table of one set, which the CPU must support before a kernel is called.
const SimdKernels& SimdKernelsFor(SimdIsa isa);

// The table of ActiveSimdIsa(), installed on first use.
const SimdKernels& ActiveSimdKernels();

}  // namespace fx
