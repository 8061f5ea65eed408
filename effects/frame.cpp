#include "effects/frame.h"

namespace fx {

namespace {

// The band or fade of a kind: the height over this.
constexpr int kKindDivisors[] = {16, 12, 8, 16, 16, 10, 16, 16};

}  // namespace

void DrawFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nKind, RandomDraw pDraw)
{
    DrawFrameRows(pSrc, pDst, nWidth, nHeight, nKind, pDraw, 0, nHeight);
}

void DrawFrameRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nKind, RandomDraw pDraw,
                   int nFirst, int nLast)
{
    if (nKind < 0 || nKind > 7)
        return;  // a stored kind that is no list index: the working picture stays black
    const int nBand = nHeight / kKindDivisors[nKind];
    switch (nKind) {
    case 3:
    case 4: PaintJaggedFrameRows(pSrc, pDstRows, nWidth, nHeight, nBand, nKind, nFirst, nLast); break;
    case 5: PaintRoundFrameRows(pSrc, pDstRows, nWidth, nHeight, nBand, nFirst, nLast); break;
    case 6:
    case 7: PaintBandFrameRows(pSrc, pDstRows, nWidth, nHeight, nBand, nKind, pDraw, nFirst, nLast); break;
    default: PaintBandFrameRows(pSrc, pDstRows, nWidth, nHeight, nBand, 0, pDraw, nFirst, nLast); break;
    }
}

long long FrameDrawsBefore(int nWidth, int nHeight, int nKind, int nRow)
{
    if (!FrameKindDraws(nKind))
        return 0;
    return BandFrameDrawsBefore(nWidth, nHeight, nHeight / kKindDivisors[nKind], nKind, nRow);
}

bool FrameKindDraws(int nKind)
{
    return nKind == 6 || nKind == 7;
}

}  // namespace fx
