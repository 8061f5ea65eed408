// A round window: white outside two circles of radius min(W, H) / 2 centred on row H / 2,
// fading inward over a columns. One integer square root per row; the fades come from one
// table built per call; the rest of a row is one white or copied run.
#include "effects/decor_rows.h"
#include "effects/effect_bands.h"
#include "effects/frame.h"
#include "picture/dib_layout.h"

namespace fx {

namespace {

// Rows nFirst..nLast-1, row i at pDstRows + (i - nFirst) strides.
void PaintRoundRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, const decor::RampBytes& table,
                    int nFirst, int nLast)
{
    const size_t nStride = DibStride(nWidth);
    const int nFade = table.Divisor();
    const int nRadius = nWidth < nHeight ? nWidth / 2 : nHeight / 2;
    const int nCentre = nHeight / 2;
    for (int i = nFirst; i < nLast; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDstRows, nStride, i - nFirst);
        const long long q = static_cast<long long>(nRadius) * nRadius
                            - static_cast<long long>(i - nCentre) * (i - nCentre);
        const long long k = nRadius - (q >= 0 ? decor::IntegerSqrt(q) : 0);  // 0..R

        // Left rule for x < k + a: white up to column k, then 255 - ((x - k) × 255) / a.
        const int nLeftEnd = static_cast<int>(k + nFade < nWidth ? k + nFade : nWidth);
        const int nWhiteEnd = static_cast<int>(k + 1 < nLeftEnd ? k + 1 : nLeftEnd);
        decor::WhitenPixels(pDstRow, 0, nWhiteEnd);
        decor::LightenAlongRamp<true>(pSrcRow, pDstRow, nWhiteEnd, nLeftEnd, nWhiteEnd - k, table, 0);

        // Right rule from W - k - a on: (m × 255) / a for m = x - (W - k - a), white from m = a.
        const long long nRightRule = nWidth - k - nFade;
        const int nRightStart = static_cast<int>(nRightRule > nLeftEnd ? nRightRule : nLeftEnd);
        decor::CopyPixels(pSrcRow, pDstRow, nLeftEnd, nRightStart);
        const long long nRightWhite = nRightRule + nFade;
        const int nFadeEnd = static_cast<int>(nRightWhite < nRightStart ? nRightStart
                                              : nRightWhite > nWidth  ? nWidth
                                                                      : nRightWhite);
        decor::LightenAlongRamp<false>(pSrcRow, pDstRow, nRightStart, nFadeEnd, nRightStart - nRightRule, table, 0);
        decor::WhitenPixels(pDstRow, nFadeEnd, nWidth);
    }
}

}  // namespace

void PaintRoundFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nFade)
{
    PaintRoundFrameRows(pSrc, pDst, nWidth, nHeight, nFade, 0, nHeight);
}

void PaintRoundFrameRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nFade, int nFirst,
                         int nLast)
{
    const size_t nStride = DibStride(nWidth);
    if (nWidth <= 0 || !decor::ClipRows(nHeight, nStride, nFirst, nLast, pDstRows))
        return;
    if (nFade < 1) {
        // No room for a fade (pictures under 10 rows): the picture stays as it is.
        decor::CopyRows(pSrc, pDstRows, nWidth, nFirst, nLast);
        return;
    }
    const decor::RampBytes table(nFade);
    // Each row depends on its index alone.
    ForEachRowBand(nLast - nFirst, kMinBandRows, [&](int nFrom, int nTo) {
        PaintRoundRows(pSrc, DibRow(pDstRows, nStride, nFrom), nWidth, nHeight, table, nFirst + nFrom, nFirst + nTo);
    });
}

}  // namespace fx
