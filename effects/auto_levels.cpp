#include "effects/auto_levels.h"

#include <algorithm>
#include <mutex>

#include "effects/effect_bands.h"
#include "effects/simd_kernels.h"
#include "picture/dib_layout.h"

namespace fx {

void reference::AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    if (nHeight <= 2)
        return;  // no interior to measure or write
    const size_t nStride = DibStride(nWidth);
    uint8_t nMax[3] = {0, 0, 0};
    uint8_t nMin[3] = {255, 255, 255};
    for (int i = 1; i < nHeight - 1; ++i) {
        const uint8_t* pIn = DibRow(pSrc, nStride, i);
        for (int x = 1; x < nWidth - 1; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                const uint8_t c = pIn[3 * size_t(x) + ch];
                if (c > nMax[ch])
                    nMax[ch] = c;
                if (c < nMin[ch])
                    nMin[ch] = c;
            }
        }
    }
    for (int ch = 0; ch < 3; ++ch) {
        if (nMax[ch] == 0 || nMax[ch] <= nMin[ch])
            nMax[ch] = 255;
        if (nMin[ch] == 255 || nMin[ch] >= nMax[ch])
            nMin[ch] = 0;
    }
    for (int i = 1; i < nHeight - 1; ++i) {
        const uint8_t* pIn = DibRow(pSrc, nStride, i);
        uint8_t* pOut = DibRow(pDst, nStride, i);
        for (int x = 1; x < nWidth - 1; ++x) {
            for (int ch = 0; ch < 3; ++ch) {
                const int c = pIn[3 * size_t(x) + ch];
                pOut[3 * size_t(x) + ch] =
                    static_cast<uint8_t>((c - nMin[ch]) * 255 / (nMax[ch] - nMin[ch]));
            }
        }
    }
}

namespace {

void AutoLevelsWith(const SimdKernels& kernels, const uint8_t* pSrc, uint8_t* pDst, int nWidth,
                    int nHeight)
{
    if (nHeight <= 2 || nWidth <= 2)
        return;  // no interior to measure or write
    const size_t nStride = DibStride(nWidth);
    // Extremes per band, merged: the order of a maximum's inputs does not change it.
    std::mutex merge;
    uint8_t nMaxAll[3] = {0, 0, 0}, nMinAll[3] = {255, 255, 255};
    ForEachInteriorBand(pSrc, pDst, nHeight, nStride, [&](const uint8_t* pIn, uint8_t*, int nRows) {
        uint8_t nMax[3] = {0, 0, 0}, nMin[3] = {255, 255, 255};
        kernels.pfnAutoLevelsExtremes(pIn, nWidth, nRows, nStride, nMax, nMin);
        const std::lock_guard<std::mutex> lock(merge);
        for (int ch = 0; ch < 3; ++ch) {
            nMaxAll[ch] = std::max(nMaxAll[ch], nMax[ch]);
            nMinAll[ch] = std::min(nMinAll[ch], nMin[ch]);
        }
    });
    int nMax[3], nMin[3];
    for (int ch = 0; ch < 3; ++ch) {
        nMax[ch] = nMaxAll[ch];
        nMin[ch] = nMinAll[ch];
        if (nMax[ch] == 0 || nMax[ch] <= nMin[ch])
            nMax[ch] = 255;
        if (nMin[ch] == 255 || nMin[ch] >= nMax[ch])
            nMin[ch] = 0;
    }
    ForEachInteriorBand(pSrc, pDst, nHeight, nStride, [&](const uint8_t* pIn, uint8_t* pOut, int nRows) {
        kernels.pfnAutoLevelsStretch(pIn, pOut, nWidth, nRows, nStride, nMax, nMin);
    });
}

}  // namespace

void AutoLevels(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    AutoLevelsWith(SimdKernelsFor(isa), pSrc, pDst, nWidth, nHeight);
}

void AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    AutoLevelsWith(ActiveSimdKernels(), pSrc, pDst, nWidth, nHeight);
}

}  // namespace fx
