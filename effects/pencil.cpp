/*
 * Turns a picture into black lines on white: a pixel goes black where a diagonal difference in
 * some channel passes nEdge, or where a channel is darker than nDensity. Both public overloads
 * only choose a kernel set; PencilWith then hands it the interior rows band by band. The reference
 * version does the same job pixel by pixel and leaves the one-pixel border unwritten.
 */
#include "effects/pencil.h"

#include "effects/effect_bands.h"
#include "effects/simd_kernels.h"
#include "picture/dib_layout.h"

namespace fx {

namespace {

// Index 3 × group + column; group 0 is the memory row below (the picture row below).
constexpr int s_kernelPencilA[9] = {0, -1, -1, 1, 0, -1, 1, 1, 0};
// Each kernel sums to 0, so flat areas give 0. A step from 0 to 100 at the right column gives -200
// with A and 200 with B.
constexpr int s_kernelPencilB[9] = {-1, -1, 0, -1, 0, 1, 0, 1, 1};

}  // namespace

void reference::PencilSketch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nEdge,
                             int nDensity)
{
    if (nHeight <= 2 || nWidth <= 2)
        return;  // no interior to write
    const size_t nStride = DibStride(nWidth);
    for (int m = 1; m < nHeight - 1; ++m) {
        // Neighbours are read from pSrc after earlier rows were written, so pDst must be a
        // separate buffer.
        const uint8_t* pRows[3] = {DibRow(pSrc, nStride, m - 1), DibRow(pSrc, nStride, m),
                                   DibRow(pSrc, nStride, m + 1)};
        uint8_t* pOut = DibRow(pDst, nStride, m);
        for (int x = 1; x < nWidth - 1; ++x) {
            bool bBlack = false;
            for (int ch = 0; ch < 3; ++ch) {
                int nSumA = 0, nSumB = 0;
                for (int r = 0; r < 3; ++r) {
                    for (int c = 0; c < 3; ++c) {
                        const int v = pRows[r][3 * size_t(x - 1 + c) + ch];
                        nSumA += v * s_kernelPencilA[3 * r + c];
                        nSumB += v * s_kernelPencilB[3 * r + c];
                    }
                }
                // Both signs are tested, as an edge may brighten or darken; a sum equal to nEdge
                // is no edge.
                if (nSumA > nEdge || -nSumA > nEdge || nSumB > nEdge || -nSumB > nEdge)
                    bBlack = true;
            }
            const uint8_t* pCentre = pRows[1] + 3 * size_t(x);
            // One dark channel is enough: at density 100, a pixel of 200, 99, 180 goes black.
            if (!bBlack && nDensity != 0 &&
                (pCentre[0] < nDensity || pCentre[1] < nDensity || pCentre[2] < nDensity))
                bBlack = true;
            const uint8_t nLevel = bBlack ? 0 : 255;
            pOut[3 * size_t(x)] = pOut[3 * size_t(x) + 1] = pOut[3 * size_t(x) + 2] = nLevel;
        }
    }
}

namespace {

void PencilWith(const SimdKernels& kernels, const uint8_t* pSrc, uint8_t* pDst, int nWidth,
                int nHeight, int nEdge, int nDensity)
{
    const size_t nStride = DibStride(nWidth);
    ForEachInteriorBand(pSrc, pDst, nHeight, nStride, [&](const uint8_t* pIn, uint8_t* pOut, int nRows) {
        kernels.pfnPencilRows(pIn, pOut, nWidth, nRows, nStride, nEdge, nDensity);
    });
}

}  // namespace

void PencilSketch(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                  int nEdge, int nDensity)
{
    PencilWith(SimdKernelsFor(isa), pSrc, pDst, nWidth, nHeight, nEdge, nDensity);
}

void PencilSketch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nEdge, int nDensity)
{
    PencilWith(ActiveSimdKernels(), pSrc, pDst, nWidth, nHeight, nEdge, nDensity);
}

}  // namespace fx
