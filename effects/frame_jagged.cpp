// White saw teeth along the bottom and top, white triangle-wave margins along the sides.
// The per-pixel run counter is followed run by run: a row is a few copied or whitened runs,
// then its margins are whitened over them.
#include "effects/decor_rows.h"
#include "effects/effect_bands.h"
#include "effects/frame.h"
#include "picture/dib_layout.h"

namespace fx {

namespace {

// The run lengths and the margin a row is painted with; each row's follow from the row before,
// never from its pixels, so a band steps them up to its first row without painting.
class JaggedRuns {
public:
    JaggedRuns(int nBase, int nHeight)
        : m_nBase(nBase), m_nHalf(nBase / 2), m_nTopRow(nHeight - nBase / 2), m_nWhiteRun(nBase)
    {
    }
    int Half() const { return m_nHalf; }
    int TopRow() const { return m_nTopRow; }
    int WhiteRun() const { return m_nWhiteRun; }
    int PlainRun() const { return m_nPlainRun; }
    int Margin() const { return m_nMargin; }

    // Before row i is painted.
    void Enter(int i)
    {
        if (i == m_nTopRow) {
            // Reset at every pixel to a white run of 0, so every pixel falls in the plain run.
            m_nWhiteRun = 0;
            m_nPlainRun = m_nBase;
        }
    }

    // After row i is painted.
    void Leave(int i)
    {
        if (i > m_nTopRow) {
            m_nWhiteRun += 2;
            m_nPlainRun -= 2;
        }
        if (i < m_nHalf) {
            m_nWhiteRun -= 2;
            m_nPlainRun += 2;
        }
        m_nMargin += m_nMarginStep;
        if (m_nMargin >= m_nHalf)
            m_nMarginStep = -1;
        if (m_nMargin <= 0)
            m_nMarginStep = 1;
    }

private:
    int m_nBase;
    int m_nHalf;
    int m_nTopRow;
    // nWhiteRun + nPlainRun stays nBase >= 1, so every alternation ends within two steps.
    int m_nWhiteRun;
    int m_nPlainRun = 0;
    int m_nMargin = 0;
    int m_nMarginStep = 1;
};

// Rows nFirst..nLast-1, row i at pDstRows + (i - nFirst) strides.
void PaintJaggedRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nBase, int nFirst,
                     int nLast)
{
    const size_t nStride = DibStride(nWidth);
    JaggedRuns runs(nBase, nHeight);
    for (int i = 0; i < nFirst; ++i) {
        runs.Enter(i);
        runs.Leave(i);
    }
    for (int i = nFirst; i < nLast; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDstRows, nStride, i - nFirst);
        runs.Enter(i);
        if (i == runs.TopRow()) {
            decor::CopyPixels(pSrcRow, pDstRow, 0, nWidth);
        } else if (i <= runs.Half() || i > runs.TopRow()) {
            int nCount = runs.PlainRun() / 2;
            bool bWhite = false;
            for (int x = 0; x < nWidth;) {
                while (nCount == 0) {
                    bWhite = !bWhite;
                    nCount = bWhite ? runs.WhiteRun() : runs.PlainRun();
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
        const int nMargin = runs.Margin();
        decor::WhitenPixels(pDstRow, 0, nMargin < nWidth ? nMargin : nWidth);
        decor::WhitenPixels(pDstRow, nWidth - nMargin + 1 > 0 ? nWidth - nMargin + 1 : 0, nWidth);
        runs.Leave(i);
    }
}

}  // namespace

void PaintJaggedFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nBand, int nKind)
{
    PaintJaggedFrameRows(pSrc, pDst, nWidth, nHeight, nBand, nKind, 0, nHeight);
}

void PaintJaggedFrameRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nBand, int nKind,
                          int nFirst, int nLast)
{
    const size_t nStride = DibStride(nWidth);
    if (nWidth <= 0 || !decor::ClipRows(nHeight, nStride, nFirst, nLast, pDstRows))
        return;
    const int nBase = nKind == 3 ? nBand / 2 : nBand;
    if (nBase < 1) {
        // Both run lengths would be 0: no tooth fits, so the picture stays as it is.
        decor::CopyRows(pSrc, pDstRows, nWidth, nFirst, nLast);
        return;
    }
    // Each band steps the runs from row 0 on its own: a few integer steps per row above it.
    ForEachRowBand(nLast - nFirst, kMinBandRows, [&](int nFrom, int nTo) {
        PaintJaggedRows(pSrc, DibRow(pDstRows, nStride, nFrom), nWidth, nHeight, nBase, nFirst + nFrom, nFirst + nTo);
    });
}

}  // namespace fx
