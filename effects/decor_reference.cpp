// The frame and glass painters as plain per-pixel loops, step by step in the order of
// their rules; the fast painters are checked against these byte for byte.
#include "effects/decor_rows.h"
#include "effects/frame.h"
#include "effects/glass.h"
#include "picture/dib_layout.h"

namespace fx::reference {

namespace {

// Amount of one edge band for position p of nSize: full at the near edge, 0 at the far
// one, fading over nBand steps; every amount is 0 when nBand <= 0, without dividing.
long long BandAmount(long long p, long long nSize, long long nBand)
{
    // With nSize 100 and nBand 10, p = 0 gives 255 and p = 9 gives 255 - 229 = 26. Tested first,
    // so the near band wins where the two overlap.
    if (p < nBand)
        return 255 - (p * 255) / nBand;
    if (p < nSize - nBand)
        return 0;
    // Climbs from 0 and stops one step short of full: in the same case p = 90 gives 0 and p = 99
    // gives 229, so the two edges are not mirror images.
    return ((p + nBand - nSize) * 255) / nBand;
}

}  // namespace

void PaintBandFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nVariant,
                    RandomDraw pDraw)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    const size_t nStride = DibStride(nWidth);
    for (int i = 0; i < nHeight; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDst, nStride, i);
        const long long nVertical = BandAmount(i, nHeight, nBand);
        for (int x = 0; x < nWidth; ++x) {
            // Both directions add up, to 510 in a corner; the sum stays unlimited here because
            // variant 7 scales it before LightenPixel limits the result.
            int nAmount = static_cast<int>(nVertical + BandAmount(x, nWidth, nBand));
            // Draws happen only where the amount is not 0, by row and then by x. One draw more or
            // less would shift the numbers all later pixels get.
            if (nVariant == 7 && nAmount != 0)
                nAmount = (nAmount * pDraw() * 3) / kRandomMax;
            decor::LightenPixel(pSrcRow + 3 * x, pDstRow + 3 * x, nAmount);
            // The draw stands last in the condition, so an amount of 0 takes none. Whitening
            // follows the lightening and overwrites it.
            if (nVariant == 6 && nAmount != 0 && (pDraw() * 100) / kRandomMax > 90)
                decor::WhitenPixels(pDstRow, x, x + 1);
        }
    }
}

void PaintJaggedFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nKind)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    const int nBase = nKind == 3 ? nBand / 2 : nBand;
    if (nBase < 1) {
        decor::CopyPicture(pSrc, pDst, nWidth, nHeight);  // no tooth fits: leave the picture as it is
        return;
    }
    // Teeth narrow by 2 pixels per row, so they are nBase / 2 rows deep.
    const int nHalf = nBase / 2;
    const int nTopRow = nHeight - nHalf;
    const size_t nStride = DibStride(nWidth);
    // nWhiteRun + nPlainRun stays nBase >= 1, so every alternation ends within two steps.
    int nWhiteRun = nBase, nPlainRun = 0, nMargin = 0, nMarginStep = 1;
    // Switches between white and plain, skipping a run of length 0: with nPlainRun 0 it passes
    // through plain straight back to white, which makes row 0 solid white.
    auto alternate = [&](int& nCount, int& nLight) {
        do {
            if (nLight == 0) {
                nLight = 255;
                nCount = nWhiteRun;
            } else {
                nLight = 0;
                nCount = nPlainRun;
            }
        } while (nCount == 0);
    };
    for (int i = 0; i < nHeight; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDst, nStride, i);
        // Starting half way through a plain run keeps the teeth centred as they narrow: for nBase
        // 8, row 1 is 1 plain, 6 white, 2 plain, and row 2 is 2 plain, 4 white, 4 plain.
        int nCount = nPlainRun / 2, nLight = 0;
        for (int x = 0; x < nWidth; ++x) {
            if (i <= nHalf && nCount == 0)
                alternate(nCount, nLight);
            // Runs again at each x of this row, so alternate always lands on plain and the whole
            // row stays unlightened, whatever the first teeth left in the runs.
            if (i == nTopRow) {
                nWhiteRun = 0;
                nPlainRun = nBase;
                nCount = 0;
                nLight = 255;
            }
            if (i >= nTopRow && nCount == 0)
                alternate(nCount, nLight);
            --nCount;
            // The side teeth take nMargin pixels on the left but nMargin - 1 on the right: a
            // margin of 3 in a width of 100 whitens 0..2 and 98..99.
            if (x < nMargin || x > nWidth - nMargin)
                decor::WhitenPixels(pDstRow, x, x + 1);
            else
                decor::LightenPixel(pSrcRow + 3 * x, pDstRow + 3 * x, nLight);
        }
        // The row after nTopRow is still plain, as widening starts only once it is done: for nBase
        // 8 the last four rows have white runs of 0, 0, 2 and 4.
        if (i > nTopRow) {
            nWhiteRun += 2;
            nPlainRun -= 2;
        }
        if (i < nHalf) {
            nWhiteRun -= 2;
            nPlainRun += 2;
        }
        // The margin bounces between 0 and nHalf, one pixel per row: 0, 1, 2, 3, 4, 3, 2, 1, 0 for
        // nHalf 4.
        nMargin += nMarginStep;
        if (nMargin >= nHalf)
            nMarginStep = -1;
        if (nMargin <= 0)
            nMarginStep = 1;
    }
}

void PaintRoundFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nFade)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    if (nFade < 1) {
        decor::CopyPicture(pSrc, pDst, nWidth, nHeight);  // no room for a fade: leave the picture as it is
        return;
    }
    const int nRadius = nWidth < nHeight ? nWidth / 2 : nHeight / 2;
    const int nCentre = nHeight / 2;
    const size_t nStride = DibStride(nWidth);
    for (int i = 0; i < nHeight; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDst, nStride, i);
        // Circle equation per row: k is how far the arc lies in from the side. For a 100 x 100
        // picture, i = 10 gives q = 2500 - 1600 = 900 and k = 50 - 30 = 20. Rows beyond the circle
        // have q < 0 and take k = nRadius.
        const long long q = static_cast<long long>(nRadius) * nRadius
                            - static_cast<long long>(i - nCentre) * (i - nCentre);
        const int k = nRadius - static_cast<int>(q >= 0 ? decor::IntegerSqrt(q) : 0);
        for (int x = 0; x < nWidth; ++x) {
            long long nAmount;
            // Continuing with k = 20 and nFade 10, x = 20 gives 255 and x = 29 gives 26. Left of k
            // the value passes 255, hence the limit at the call.
            if (x < static_cast<long long>(k) + nFade)
                nAmount = 255 + (static_cast<long long>(k - x) * 255) / nFade;
            else if (x < static_cast<long long>(nWidth) - k - nFade)
                nAmount = 0;
            else
                nAmount = ((static_cast<long long>(x) - nWidth + k + nFade) * 255) / nFade;
            decor::LightenPixel(pSrcRow + 3 * x, pDstRow + 3 * x, nAmount > 255 ? 255 : static_cast<int>(nAmount));
        }
    }
}

void PaintGlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nCount,
                     int nDepth, const int* pRandom)
{
    if (nWidth <= 0 || nHeight <= 0 || nCount < 1)
        return;
    const int nTile = GlassTileSide(nWidth, nCount);
    const long long nAmp = GlassAmplitude(nDepth);
    const size_t nStride = DibStride(nWidth);
    for (int i = 0; i < nHeight; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDst, nStride, i);
        // Multiplied before dividing, so the fraction of a tile per row is not lost early: width
        // 100 and side 30 start tile rows 0 to 3 at 0, 3, 6 and 10.
        const long long nBaseIndex = (static_cast<long long>(nWidth) * (i / nTile)) / nTile;
        for (int x = 0; x < nWidth; ++x) {
            const long long nIndex = (nBaseIndex + x / nTile) % kRandomTableSize;
            // One amount serves all three channels of a tile, so its brightness shifts.
            const long long nAdd = (nAmp * pRandom[nIndex]) / kRandomMax;
            for (int c = 0; c < 3; ++c) {
                const long long nValue = pSrcRow[3 * x + c] + nAdd;
                pDstRow[3 * x + c] = static_cast<uint8_t>(nValue < 0 ? 0 : nValue > 255 ? 255 : nValue);
            }
        }
    }
}

}  // namespace fx::reference
