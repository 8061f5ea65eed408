// Fading bands on all four sides, with the dotted variants. Per row the vertical amount is
// taken once and the middle of a row is one vectorisable run; the plain kinds take their side
// bands from a table built per call, the dotted ones go pixel by pixel with a running ramp,
// so that their draws keep the memory order: row 0 first, column 0 first.
#include <algorithm>

#include "effects/decor_rows.h"
#include "effects/effect_bands.h"
#include "effects/frame.h"
#include "picture/dib_layout.h"

namespace fx {

namespace {

// One pixel with amount nAmount (0..510) in the given variant, drawing where it must.
template <int Variant>
inline void PaintBandPixel(const uint8_t* pSrc, uint8_t* pDst, int nAmount, RandomDraw pDraw)
{
    if (Variant == 0 || nAmount == 0) {
        decor::LightenPixel(pSrc, pDst, nAmount);
        return;
    }
    if (Variant == 7) {
        decor::LightenPixel(pSrc, pDst, (nAmount * pDraw() * 3) / kRandomMax);
        return;
    }
    if ((pDraw() * 100) / kRandomMax > 90)
        decor::WhitenPixels(pDst, 0, 1);
    else
        decor::LightenPixel(pSrc, pDst, nAmount);
}

// Columns nFrom..nTo-1 with the vertical amount plus the left band's 255 - (x × 255) / n.
template <int Variant>
void PaintLeftBand(const uint8_t* pSrcRow, uint8_t* pDstRow, int nFrom, int nTo, int nVertical, int nBand,
                   RandomDraw pDraw)
{
    decor::Ramp ramp(nFrom, nBand);
    for (int x = nFrom; x < nTo; ++x, ramp.Step())
        PaintBandPixel<Variant>(pSrcRow + 3 * x, pDstRow + 3 * x,
                                nVertical + 255 - static_cast<int>(ramp.Value()), pDraw);
}

// Columns nFrom..nTo-1 with the vertical amount plus the right band's ((x + n - W) × 255) / n.
template <int Variant>
void PaintRightBand(const uint8_t* pSrcRow, uint8_t* pDstRow, int nFrom, int nTo, int nVertical,
                    int nBand, int nWidth, RandomDraw pDraw)
{
    decor::Ramp ramp(static_cast<long long>(nFrom) + nBand - nWidth, nBand);
    for (int x = nFrom; x < nTo; ++x, ramp.Step())
        PaintBandPixel<Variant>(pSrcRow + 3 * x, pDstRow + 3 * x,
                                nVertical + static_cast<int>(ramp.Value()), pDraw);
}

// Rows nFirst..nLast-1, row i at pDstRows + (i - nFirst) strides.
template <int Variant>
void PaintBandRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nBand, RandomDraw pDraw,
                   int nFirst, int nLast)
{
    const size_t nStride = DibStride(nWidth);
    // The left band wins where the bands overlap; the middle may be empty.
    const int nLeftEnd = nBand < nWidth ? nBand : nWidth;
    const int nRightStart = nWidth - nBand > nLeftEnd ? nWidth - nBand : nLeftEnd;
    const long long nRightFrom = static_cast<long long>(nRightStart) + nBand - nWidth;
    const decor::RampBytes table(Variant == 0 ? nBand : 1);  // the plain kinds only
    for (int i = nFirst; i < nLast; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDstRows, nStride, i - nFirst);
        long long nRowAmount = 0;
        if (i < nBand)
            nRowAmount = 255 - (static_cast<long long>(i) * 255) / nBand;
        else if (i >= static_cast<long long>(nHeight) - nBand)
            nRowAmount = ((static_cast<long long>(i) + nBand - nHeight) * 255) / nBand;
        const int nVertical = static_cast<int>(nRowAmount);
        if (Variant == 0) {
            decor::LightenAlongRamp<true>(pSrcRow, pDstRow, 0, nLeftEnd, 0, table, nVertical);
            if (nVertical == 0)
                decor::CopyPixels(pSrcRow, pDstRow, nLeftEnd, nRightStart);
            else
                decor::LightenPixels(pSrcRow, pDstRow, nLeftEnd, nRightStart, nVertical);
            decor::LightenAlongRamp<false>(pSrcRow, pDstRow, nRightStart, nWidth, nRightFrom, table, nVertical);
            continue;
        }
        PaintLeftBand<Variant>(pSrcRow, pDstRow, 0, nLeftEnd, nVertical, nBand, pDraw);
        if (nVertical == 0)
            decor::CopyPixels(pSrcRow, pDstRow, nLeftEnd, nRightStart);
        else
            for (int x = nLeftEnd; x < nRightStart; ++x)
                PaintBandPixel<Variant>(pSrcRow + 3 * x, pDstRow + 3 * x, nVertical, pDraw);
        PaintRightBand<Variant>(pSrcRow, pDstRow, nRightStart, nWidth, nVertical, nBand, nWidth, pDraw);
    }
}

template <int Variant>
void PaintBands(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nBand, RandomDraw pDraw,
                int nFirst, int nLast)
{
    // The dotted kinds draw in memory order, so they keep to one thread.
    if (Variant != 0) {
        PaintBandRows<Variant>(pSrc, pDstRows, nWidth, nHeight, nBand, pDraw, nFirst, nLast);
        return;
    }
    const size_t nStride = DibStride(nWidth);
    ForEachRowBand(nLast - nFirst, kMinBandRows, [&](int nFrom, int nTo) {
        PaintBandRows<Variant>(pSrc, DibRow(pDstRows, nStride, nFrom), nWidth, nHeight, nBand, pDraw, nFirst + nFrom,
                               nFirst + nTo);
    });
}

}  // namespace

void PaintBandFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nVariant,
                    RandomDraw pDraw)
{
    PaintBandFrameRows(pSrc, pDst, nWidth, nHeight, nBand, nVariant, pDraw, 0, nHeight);
}

void PaintBandFrameRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nBand, int nVariant,
                        RandomDraw pDraw, int nFirst, int nLast)
{
    if (nWidth <= 0 || !decor::ClipRows(nHeight, DibStride(nWidth), nFirst, nLast, pDstRows))
        return;
    if (nBand <= 0) {
        decor::CopyRows(pSrc, pDstRows, nWidth, nFirst, nLast);  // every amount is 0 and nothing is drawn
        return;
    }
    switch (nVariant) {
    case 6: PaintBands<6>(pSrc, pDstRows, nWidth, nHeight, nBand, pDraw, nFirst, nLast); break;
    case 7: PaintBands<7>(pSrc, pDstRows, nWidth, nHeight, nBand, pDraw, nFirst, nLast); break;
    default: PaintBands<0>(pSrc, pDstRows, nWidth, nHeight, nBand, pDraw, nFirst, nLast); break;
    }
}

long long BandFrameDrawsBefore(int nWidth, int nHeight, int nBand, int nVariant, int nRow)
{
    if ((nVariant != 6 && nVariant != 7) || nWidth <= 0 || nHeight <= 0 || nBand <= 0)
        return 0;
    const long long nRows = std::clamp(nRow, 0, nHeight);
    const long long w = nWidth, h = nHeight, n = nBand;
    // A pixel draws where its amount is not 0; a band's amount (m × 255) / n is 0 below m = ceil(n / 255).
    const long long nFirstLit = (n + 254) / 255;
    // A row with a vertical amount draws at every pixel: the rows below n, and the top band's from
    // where its amount reaches 1.
    const long long nTopLit = std::max(n, h - n + nFirstLit);
    const long long nLitRows = std::min(nRows, n) + std::max(0LL, nRows - nTopLit);
    // Any other row draws across the left band, and across the right band where its amount is not 0.
    const long long nLeftEnd = std::min(n, w);
    const long long nRightStart = std::max(w - n, nLeftEnd);
    const long long nPlainRowDraws = nLeftEnd + std::max(0LL, w - std::max(nRightStart, w - n + nFirstLit));
    return nLitRows * w + (nRows - nLitRows) * nPlainRowDraws;
}

}  // namespace fx
