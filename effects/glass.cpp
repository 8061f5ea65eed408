/*
 * Lightens or darkens a picture in square tiles, each taking its strength from one random table
 * entry. The whole-picture call goes through the row-range one, which clips the rows, works out
 * tile side and strength once, and shares the rows out in bands. Each row finds its table index
 * from its own number, so no band waits for another.
 */
#include "effects/glass.h"

#include "effects/decor_rows.h"
#include "effects/effect_bands.h"
#include "picture/dib_layout.h"

namespace fx {

int GlassTileCount(int nKind)
{
    switch (nKind) {
    case 0: return 16;
    case 1: return 12;
    case 2: return 8;
    default: return 0;
    }
}

int GlassTileSide(int nWidth, int nCount)
{
    // The remainder is dropped, so a row can hold more tiles than nCount: 100 pixels at 16 give a
    // side of 6, hence 16 full tiles and one of 4.
    const int nTile = nWidth / nCount;
    return nTile < 1 ? 1 : nTile;
}

long long GlassAmplitude(int nDepth)
{
    return static_cast<long long>(nDepth) * 256 / 100;
}

namespace {

// Rows nFirst..nLast-1 with tiles nTile pixels on a side, row i at pDstRows + (i - nFirst) strides.
void PaintTileRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nTile, long long nAmp,
                   const int* pRandom, int nFirst, int nLast)
{
    const size_t nStride = DibStride(nWidth);
    for (int i = nFirst; i < nLast; ++i) {
        const uint8_t* pSrcRow = DibRow(pSrc, nStride, i);
        uint8_t* pDstRow = DibRow(pDstRows, nStride, i - nFirst);
        const long long nTileRow = i / nTile;
        // Multiplying before dividing keeps the part tile: at width 100 and side 6, tile rows 0, 1
        // and 2 start at 0, 16 and 33.
        const long long nBaseIndex = (static_cast<long long>(nWidth) * nTileRow) / nTile;
        long long nIndex = nBaseIndex % kRandomTableSize;
        for (int x = 0; x < nWidth; x += nTile) {
            const int nEnd = nWidth - x > nTile ? x + nTile : nWidth;
            // A depth of 50 makes nAmp 128, so an entry of half kRandomMax adds about 64.
            long long nAdd = (nAmp * pRandom[nIndex]) / kRandomMax;
            // Beyond ±255 every value lands on its limit anyway.
            nAdd = nAdd > 255 ? 255 : nAdd < -255 ? -255 : nAdd;
            if (nAdd >= 0)
                decor::LightenPixels(pSrcRow, pDstRow, x, nEnd, static_cast<int>(nAdd));
            else
                decor::DarkenPixels(pSrcRow, pDstRow, x, nEnd, static_cast<int>(-nAdd));
            if (++nIndex == kRandomTableSize)
                nIndex = 0;
        }
    }
}

}  // namespace

void PaintGlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nCount,
                     int nDepth, const int* pRandom)
{
    PaintGlassRows(pSrc, pDst, nWidth, nHeight, nCount, nDepth, pRandom, 0, nHeight);
}

void PaintGlassRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nCount, int nDepth,
                    const int* pRandom, int nFirst, int nLast)
{
    const size_t nStride = DibStride(nWidth);
    // nCount has to be tested before GlassTileSide divides by it.
    if (nWidth <= 0 || nCount < 1 || !decor::ClipRows(nHeight, nStride, nFirst, nLast, pDstRows))
        return;
    const int nTile = GlassTileSide(nWidth, nCount);
    const long long nAmp = GlassAmplitude(nDepth);
    // A row's tiles depend on its index alone (the table is filled before painting).
    ForEachRowBand(nLast - nFirst, kMinBandRows, [&](int nFrom, int nTo) {
        PaintTileRows(pSrc, DibRow(pDstRows, nStride, nFrom), nWidth, nTile, nAmp, pRandom, nFirst + nFrom,
                      nFirst + nTo);
    });
}

}  // namespace fx
