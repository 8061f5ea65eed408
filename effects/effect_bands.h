// The effects' rows split over the cores. A band is handed a view of the picture: the
// same stride, its first row moved, its height cut, so the row kernels need no knowledge
// of bands and every byte is computed exactly as in one pass.
#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/row_bands.h"

namespace fx {

// Bands shorter than this cost more in waking a thread than they save.
constexpr int kMinBandRows = 32;

// For kernels that write rows 1..H-2 from their neighbours: each view begins one row
// below its band and ends one row above it, so it writes exactly its band's rows.
template <class Func>
void ForEachInteriorBand(const uint8_t* pSrc, uint8_t* pDst, int nHeight, size_t nStride, Func&& func)
{
    if (nHeight <= 2) {
        func(pSrc, pDst, nHeight);
        return;
    }
    ForEachRowBand(nHeight - 2, kMinBandRows, [&](int nBegin, int nEnd) {
        const size_t nOffset = static_cast<size_t>(nBegin) * nStride;
        func(pSrc + nOffset, pDst + nOffset, nEnd - nBegin + 2);
    });
}

// For kernels that write every row from that row alone.
template <class Func>
void ForEachPlainBand(const uint8_t* pSrc, uint8_t* pDst, int nHeight, size_t nStride, Func&& func)
{
    ForEachRowBand(nHeight, kMinBandRows, [&](int nBegin, int nEnd) {
        const size_t nOffset = static_cast<size_t>(nBegin) * nStride;
        func(pSrc + nOffset, pDst + nOffset, nEnd - nBegin);
    });
}

}  // namespace fx
