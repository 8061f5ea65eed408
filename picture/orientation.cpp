#include "picture/orientation.h"

#include <cstddef>
#include <cstring>

#include "picture/row_bands.h"

namespace {

// Where upright pixel (x, y), y from the top, lies in the source: the byte offset
// nStart + x * nStepX + y * nStepY. In source pixels from the top-left,
//   sx = ax * x + bx * y + cx,   sy = ay * x + by * y + cy,
// and a bottom-up row sy lies at memory row height - 1 - sy.
struct SourceWalk {
    ptrdiff_t nStart;
    ptrdiff_t nStepX;
    ptrdiff_t nStepY;
};

SourceWalk WalkFor(int nOrientation, int nWidth, int nHeight, ptrdiff_t nStride)
{
    struct Map {
        int ax, bx, ay, by;
        bool bFromRight, bFromBottom;  // cx = width - 1, cy = height - 1
    };
    static constexpr Map kMaps[9] = {
        {1, 0, 0, 1, false, false},    // (unused)
        {1, 0, 0, 1, false, false},    // 1: sx = x,         sy = y
        {-1, 0, 0, 1, true, false},    // 2: sx = w - 1 - x, sy = y
        {-1, 0, 0, -1, true, true},    // 3: sx = w - 1 - x, sy = h - 1 - y
        {1, 0, 0, -1, false, true},    // 4: sx = x,         sy = h - 1 - y
        {0, 1, 1, 0, false, false},    // 5: sx = y,         sy = x
        {0, 1, -1, 0, false, true},    // 6: sx = y,         sy = h - 1 - x
        {0, -1, -1, 0, true, true},    // 7: sx = w - 1 - y, sy = h - 1 - x
        {0, -1, 1, 0, true, false},    // 8: sx = w - 1 - y, sy = x
    };
    const Map& m = kMaps[nOrientation];
    const ptrdiff_t cx = m.bFromRight ? nWidth - 1 : 0;
    const ptrdiff_t cy = m.bFromBottom ? nHeight - 1 : 0;
    return {3 * cx + nStride * (nHeight - 1 - cy), 3 * m.ax - nStride * m.ay, 3 * m.bx - nStride * m.by};
}

constexpr int kTile = 64;  // rows of a band step; the side of a turned block

// Rows stay rows: copied whole, or pixel by pixel backwards when mirrored.
void CopyRows(const uint8_t* pSrc, const SourceWalk& walk, uint8_t* pBits, size_t nStride, int nWidth, int nHeight,
              int y0, int y1)
{
    const size_t nRowBytes = 3 * static_cast<size_t>(nWidth);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* pIn = pSrc + walk.nStart + y * walk.nStepY;
        uint8_t* pRow = DibRow(pBits, nStride, nHeight - 1 - y);
        if (walk.nStepX > 0) {
            std::memcpy(pRow, pIn, nRowBytes);
        } else {
            for (int x = 0; x < nWidth; ++x)
                std::memcpy(pRow + 3 * static_cast<size_t>(x), pIn - 3 * static_cast<ptrdiff_t>(x), 3);
        }
    }
}

// Rows become columns. Square blocks of upright pixels: a block's source rows and upright
// rows stay in the cache and on a few pages; each upright row of a block is written in one run.
void TurnRows(const uint8_t* pSrc, const SourceWalk& walk, uint8_t* pBits, size_t nStride, int nWidth, int nHeight,
              int y0, int y1)
{
    for (int t0 = y0; t0 < y1; t0 += kTile) {
        const int t1 = t0 + kTile < y1 ? t0 + kTile : y1;
        uint8_t* pRows[kTile];
        for (int y = t0; y < t1; ++y)
            pRows[y - t0] = DibRow(pBits, nStride, nHeight - 1 - y);
        for (int x0 = 0; x0 < nWidth; x0 += kTile) {
            const int x1 = x0 + kTile < nWidth ? x0 + kTile : nWidth;
            for (int y = t0; y < t1; ++y) {
                const uint8_t* pIn = pSrc + walk.nStart + y * walk.nStepY;
                uint8_t* pOut = pRows[y - t0];
                for (int x = x0; x < x1; ++x)
                    std::memcpy(pOut + 3 * static_cast<size_t>(x), pIn + x * walk.nStepX, 3);
            }
        }
    }
}

}  // namespace

std::unique_ptr<DibImage> OrientDib(const DibImage& source, int nOrientation)
{
    if (nOrientation < 1 || nOrientation > 8)
        nOrientation = 1;
    const bool bSwap = OrientationSwapsSides(nOrientation);
    const int nWidth = bSwap ? source.Height() : source.Width();
    const int nHeight = bSwap ? source.Width() : source.Height();
    std::unique_ptr<DibImage> pOut = DibImage::CreateForOverwrite(nWidth, nHeight);  // every pixel written below
    if (!pOut)
        return nullptr;

    const SourceWalk walk =
        WalkFor(nOrientation, source.Width(), source.Height(), static_cast<ptrdiff_t>(source.Stride()));
    const uint8_t* pSrc = source.Bits();
    uint8_t* pBits = pOut->Bits();
    const size_t nStride = pOut->Stride();
    // Each band of upright rows is written by one thread; bands are whole tiles.
    ForEachRowBand((nHeight + kTile - 1) / kTile, 2, [&](int nFirstTile, int nEndTile) {
        const int y0 = nFirstTile * kTile;
        const int y1 = nEndTile * kTile < nHeight ? nEndTile * kTile : nHeight;
        if (bSwap)
            TurnRows(pSrc, walk, pBits, nStride, nWidth, nHeight, y0, y1);
        else
            CopyRows(pSrc, walk, pBits, nStride, nWidth, nHeight, y0, y1);
    });
    return pOut;
}
