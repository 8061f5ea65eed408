#include "effects/frame.h"

namespace fx {

void DrawFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nKind, RandomDraw pDraw)
{
    switch (nKind) {
    case 0: PaintBandFrame(pSrc, pDst, nWidth, nHeight, nHeight / 16, 0, pDraw); break;
    case 1: PaintBandFrame(pSrc, pDst, nWidth, nHeight, nHeight / 12, 0, pDraw); break;
    case 2: PaintBandFrame(pSrc, pDst, nWidth, nHeight, nHeight / 8, 0, pDraw); break;
    case 3: PaintJaggedFrame(pSrc, pDst, nWidth, nHeight, nHeight / 16, 3); break;
    case 4: PaintJaggedFrame(pSrc, pDst, nWidth, nHeight, nHeight / 16, 4); break;
    case 5: PaintRoundFrame(pSrc, pDst, nWidth, nHeight, nHeight / 10); break;
    case 6: PaintBandFrame(pSrc, pDst, nWidth, nHeight, nHeight / 16, 6, pDraw); break;
    case 7: PaintBandFrame(pSrc, pDst, nWidth, nHeight, nHeight / 16, 7, pDraw); break;
    default: break;  // a stored kind that is no list index: the working picture stays black
    }
}

bool FrameKindDraws(int nKind)
{
    return nKind == 6 || nKind == 7;
}

}  // namespace fx
