// Row arithmetic of a 24-bit bottom-up picture: the one place that knows the stride rule.
#pragma once

#include <cstddef>
#include <cstdint>

// Bytes from one memory row to the next: width × 3 rounded up to a multiple of 4.
inline size_t DibStride(int nWidth)
{
    return (static_cast<size_t>(nWidth) * 3 + 3) & ~static_cast<size_t>(3);
}

// Memory row 0 is the bottom row of the picture.
inline uint8_t* DibRow(uint8_t* pBits, size_t nStride, int nRow)
{
    return pBits + static_cast<size_t>(nRow) * nStride;
}

inline const uint8_t* DibRow(const uint8_t* pBits, size_t nStride, int nRow)
{
    return pBits + static_cast<size_t>(nRow) * nStride;
}
