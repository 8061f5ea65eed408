/*
 * Applies a 3 × 3 kernel to the interior of a picture, either in plain loops or through a vector
 * kernel run on bands of rows. The public overloads differ only in how they choose the kernel
 * table. Source and destination must be separate buffers, since later pixels still read the
 * unmodified neighbours.
 */
#include "effects/convolve.h"

#include "effects/effect_bands.h"
#include "effects/simd_kernels.h"
#include "picture/dib_layout.h"

namespace fx {

void SharpKernelForDepth(int nDepth, double* pKernel)
{
    const double edge = -0.3 - nDepth * 0.002;
    const double centre = nDepth * 0.015 + 2.0;
    // The corners are left as they are, so the caller's array must already hold them. Depth 50
    // gives edges of -0.4 and a centre of 2.75, a sum of 1.15.
    pKernel[1] = pKernel[3] = pKernel[5] = pKernel[7] = edge;
    pKernel[4] = centre;
}

void reference::Convolve3x3(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                            const double* pKernel)
{
    if (nHeight <= 2 || nWidth <= 2)
        return;  // no interior to write
    const size_t nStride = DibStride(nWidth);
    for (int m = 1; m < nHeight - 1; ++m) {
        const uint8_t* pRows[3] = {DibRow(pSrc, nStride, m - 1), DibRow(pSrc, nStride, m),
                                   DibRow(pSrc, nStride, m + 1)};
        uint8_t* pOut = DibRow(pDst, nStride, m);
        for (int x = 1; x < nWidth - 1; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                double acc = 0.0;
                // Columns run outside and rows inside. Double addition rounds differently in
                // another order, so changing this could change bytes that the vector path
                // reproduces.
                for (int c = 0; c < 3; ++c)
                    for (int r = 0; r < 3; ++r)
                        acc = acc + pRows[r][3 * size_t(x - 1 + c) + ch] * pKernel[3 * r + c];
                // Bounds before truncating: the same byte, and no double beyond the int
                // range is ever converted.
                const int v = acc >= 256.0 ? 255 : acc <= -1.0 ? 0 : static_cast<int>(acc);
                pOut[3 * size_t(x) + ch] = static_cast<uint8_t>(v);
            }
        }
    }
}

namespace {

void ConvolveWith(const SimdKernels& kernels, const uint8_t* pSrc, uint8_t* pDst, int nWidth,
                  int nHeight, const double* pKernel)
{
    const size_t nStride = DibStride(nWidth);
    ForEachInteriorBand(pSrc, pDst, nHeight, nStride, [&](const uint8_t* pIn, uint8_t* pOut, int nRows) {
        // The kernel writes rows 1..nRows-2 of what it gets, so nRows includes one neighbour row
        // on each side of the band. It also returns early when the width leaves no interior.
        kernels.pfnConvolve3x3Rows(pIn, pOut, nWidth, nRows, nStride, pKernel);
    });
}

}  // namespace

void Convolve3x3(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                 const double* pKernel)
{
    ConvolveWith(SimdKernelsFor(isa), pSrc, pDst, nWidth, nHeight, pKernel);
}

void Convolve3x3(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, const double* pKernel)
{
    ConvolveWith(ActiveSimdKernels(), pSrc, pDst, nWidth, nHeight, pKernel);
}

}  // namespace fx
