// White saw teeth along the bottom and top, white triangle-wave margins along the sides.
// The per-pixel run counter is followed run by run: a row is a few copied or whitened runs,
// then its margins are whitened over them.
#include "effects/decor_rows.h"
#include "effects/frame.h"
#include "picture/dib_layout.h"

namespace fx {

void PaintJaggedFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nKind)
{
    if (nWidth <= 0 || nHeight <= 0)
        return;
    const size_t nStride = DibStride(nWidth);
    const int nBase = nKind == 3 ? nBand / 2 : nBand;
    if (nBase < 1) {
        // Both run lengths would be 0: no tooth fits, so the picture stays as it is.
        decor::CopyPicture(pSrc, pDst, nWidth, nHeight);
        return;
    }
    const int nHalf = nBase / 2;
    const int nTopRow = nHeight - nHalf;
    // nWhiteRun + nPlainRun stays nBase >= 1, so every alternation ends within two steps.
    int nWhiteRun = nBase, nPlainRun = 0, nMargin = 0, nMarginStep = 1;
    for (int i = 0; i < nHeight; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDst, nStride, i);
        if (i == nTopRow) {
            // Reset at every pixel to a white run of 0, so every pixel falls in the plain run.
            nWhiteRun = 0;
            nPlainRun = nBase;
            decor::CopyPixels(pSrcRow, pDstRow, 0, nWidth);
        } else if (i <= nHalf || i > nTopRow) {
            int nCount = nPlainRun / 2;
            bool bWhite = false;
            for (int x = 0; x < nWidth;) {
                while (nCount == 0) {
                    bWhite = !bWhite;
                    nCount = bWhite ? nWhiteRun : nPlainRun;
                }
                // A negative count never comes back to 0: the run lasts to the row's end.
                const int nRun = nCount > 0 && nCount < nWidth - x ? nCount : nWidth - x;
                if (bWhite)
                    decor::WhitenPixels(pDstRow, x, x + nRun);
                else
                    decor::CopyPixels(pSrcRow, pDstRow, x, x + nRun);
                if (nCount > 0)
                    nCount -= nRun;
                x += nRun;
            }
        } else {
            decor::CopyPixels(pSrcRow, pDstRow, 0, nWidth);
        }
        // The s leftmost and the s - 1 rightmost pixels.
        decor::WhitenPixels(pDstRow, 0, nMargin < nWidth ? nMargin : nWidth);
        decor::WhitenPixels(pDstRow, nWidth - nMargin + 1 > 0 ? nWidth - nMargin + 1 : 0, nWidth);

        if (i > nTopRow) {
            nWhiteRun += 2;
            nPlainRun -= 2;
        }
        if (i < nHalf) {
            nWhiteRun -= 2;
            nPlainRun += 2;
        }
        nMargin += nMarginStep;
        if (nMargin >= nHalf)
            nMarginStep = -1;
        if (nMargin <= 0)
            nMarginStep = 1;
    }
}

}  // namespace fx
