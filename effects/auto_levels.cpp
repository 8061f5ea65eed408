/*
 * Stretches each colour channel to the full byte range in two passes over the interior pixels.
 * MeasureWith finds the extremes band by band and merges them, and RowsWith then applies them to a
 * range of rows, also in bands. The first pass has to finish before the second starts, since each
 * output byte depends on the extremes of the whole interior. The public functions differ only in
 * the kernel table they pick and in whether they run both passes or one. The reference version
 * does the same in plain loops, without bands or kernels.
 */
#include "effects/auto_levels.h"

#include <algorithm>
#include <mutex>

#include "effects/effect_bands.h"
#include "effects/simd_kernels.h"
#include "picture/dib_layout.h"

namespace fx {

void reference::AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    // Only the height is tested: with a width of 2 or less the column loops run zero times and
    // nothing is written.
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
        // The maximum is corrected first, and the minimum is then tested against the corrected
        // value, which keeps the divisor below above zero. A channel that is 100 throughout gets
        // limits 100..255 and turns 0; one that is 255 throughout gets 0..255 and stays 255.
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
                // The multiplication comes before the truncating division to keep precision: with
                // limits 50..200, a value of 100 gives 50 * 255 / 150 = 85.
                pOut[3 * size_t(x) + ch] =
                    static_cast<uint8_t>((c - nMin[ch]) * 255 / (nMax[ch] - nMin[ch]));
            }
        }
    }
}

namespace {

AutoLevelsLimits MeasureWith(const SimdKernels& kernels, const uint8_t* pSrc, int nWidth, int nHeight)
{
    uint8_t nMaxAll[3] = {0, 0, 0}, nMinAll[3] = {255, 255, 255};
    if (nHeight > 2 && nWidth > 2) {
        const size_t nStride = DibStride(nWidth);
        // Extremes per band, merged: the order of a maximum's inputs does not change it.
        std::mutex merge;
        // Bands count interior rows from 0, so band row k is memory row k + 1. The kernel skips
        // the first and last row it is given, hence the start at row nBegin and the 2 extra rows:
        // band 0..10 passes rows 0..11 and measures 1..10.
        ForEachRowBand(nHeight - 2, kMinBandRows, [&](int nBegin, int nEnd) {
            // The kernel folds into these values rather than resetting them, so they must start at
            // the opposite ends of the range.
            uint8_t nMax[3] = {0, 0, 0}, nMin[3] = {255, 255, 255};
            kernels.pfnAutoLevelsExtremes(DibRow(pSrc, nStride, nBegin), nWidth, nEnd - nBegin + 2, nStride, nMax,
                                          nMin);
            // Taken after the kernel call, so bands wait for each other only during the short
            // merge.
            const std::lock_guard<std::mutex> lock(merge);
            for (int ch = 0; ch < 3; ++ch) {
                nMaxAll[ch] = std::max(nMaxAll[ch], nMax[ch]);
                nMinAll[ch] = std::min(nMinAll[ch], nMin[ch]);
            }
        });
    }
    AutoLevelsLimits limits;
    for (int ch = 0; ch < 3; ++ch) {
        limits.nMax[ch] = nMaxAll[ch];
        limits.nMin[ch] = nMinAll[ch];
        // Same order of fallbacks as in the reference. If nothing was measured, the starting
        // values 0 and 255 become the limits 0..255 here.
        if (limits.nMax[ch] == 0 || limits.nMax[ch] <= limits.nMin[ch])
            limits.nMax[ch] = 255;
        if (limits.nMin[ch] == 255 || limits.nMin[ch] >= limits.nMax[ch])
            limits.nMin[ch] = 0;
    }
    return limits;
}

void RowsWith(const SimdKernels& kernels, const AutoLevelsLimits& limits, const uint8_t* pSrc, uint8_t* pDstRows,
              int nWidth, int nHeight, int nFirst, int nLast)
{
    if (nHeight <= 2 || nWidth <= 2)
        return;  // no interior to write
    // The interior rows among them.
    const int nBegin = std::max(nFirst, 1);
    const int nEnd = std::min(nLast, nHeight - 1);
    if (nBegin >= nEnd)
        return;
    const size_t nStride = DibStride(nWidth);
    // pDstRows stands for row nFirst, so a range that starts on the border row 0 skips one stride,
    // while one starting at row 40 skips none.
    uint8_t* pDst = pDstRows + static_cast<size_t>(static_cast<long long>(nBegin) - nFirst) * nStride;
    ForEachRowBand(nEnd - nBegin, kMinBandRows, [&](int nFrom, int nTo) {
        // Unlike the measuring kernel, this one writes all the rows it is given, so the count has
        // no 2 added.
        kernels.pfnAutoLevelsStretch(DibRow(pSrc, nStride, nBegin + nFrom), DibRow(pDst, nStride, nFrom), nWidth,
                                     nTo - nFrom, nStride, limits.nMax, limits.nMin);
    });
}

void AutoLevelsWith(const SimdKernels& kernels, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    // The limits are an argument, so measuring is complete before RowsWith writes its first row.
    RowsWith(kernels, MeasureWith(kernels, pSrc, nWidth, nHeight), pSrc, pDst, nWidth, nHeight, 0, nHeight);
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

AutoLevelsLimits AutoLevelsMeasure(const uint8_t* pSrc, int nWidth, int nHeight)
{
    return MeasureWith(ActiveSimdKernels(), pSrc, nWidth, nHeight);
}

void AutoLevelsRows(const AutoLevelsLimits& limits, const uint8_t* pSrc, uint8_t* pDstRows, int nWidth,
                    int nHeight, int nFirst, int nLast)
{
    RowsWith(ActiveSimdKernels(), limits, pSrc, pDstRows, nWidth, nHeight, nFirst, nLast);
}

}  // namespace fx
