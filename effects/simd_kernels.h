// The vector paths, one namespace per instruction set; the same source (the *_lanes.h
// headers) is compiled once for each set in simd_<set>.cpp. Each effect's own file
// chooses among them and keeps the plain loop as the reference. Strides come from
// DibStride in the caller.
#pragma once

#include <cstddef>
#include <cstdint>

#define FX_DECLARE_SIMD_KERNELS(set)                                                           \
    namespace fx::set {                                                                        \
    void Convolve3x3Rows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,         \
                         size_t nStride, const double* pKernel);                               \
    void PencilRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,              \
                    size_t nStride, int nEdge, int nDensity);                                  \
    void AdjustHsvRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,           \
                       size_t nStride, const uint32_t* pLevels, double dShift,                 \
                       const uint32_t* pTurns);                                                \
    void AutoLevelsRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,          \
                        size_t nStride);                                                       \
    }

FX_DECLARE_SIMD_KERNELS(baseline)
FX_DECLARE_SIMD_KERNELS(avx2)
FX_DECLARE_SIMD_KERNELS(avx512)

#undef FX_DECLARE_SIMD_KERNELS
