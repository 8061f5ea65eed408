// Row pieces shared by the frame and glass painters: runs of pixels copied, whitened or
// lightened by one amount, and the integer ramp j × 255 / n stepped without dividing.
// Also the whole picture copied, for frames with nothing to draw on it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "picture/dib_layout.h"

namespace fx::decor {

// Pixels nFrom..nTo-1 of one row; empty when nTo <= nFrom.
inline void CopyPixels(const uint8_t* pSrcRow, uint8_t* pDstRow, int nFrom, int nTo)
{
    if (nTo > nFrom)
        std::memcpy(pDstRow + 3 * static_cast<size_t>(nFrom), pSrcRow + 3 * static_cast<size_t>(nFrom),
                    3 * static_cast<size_t>(nTo - nFrom));
}

// Every pixel of rows nFirst..nLast-1, row i to pDstRows + (i - nFirst) strides; the fill bytes
// at the row ends are left alone.
inline void CopyRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nFirst, int nLast)
{
    const size_t nStride = DibStride(nWidth);
    for (int i = nFirst; i < nLast; ++i)
        CopyPixels(DibRow(pSrc, nStride, i), DibRow(pDstRows, nStride, i - nFirst), 0, nWidth);
}

inline void CopyPicture(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    CopyRows(pSrc, pDst, nWidth, 0, nHeight);
}

// Cuts rows [nFirst, nLast) to the picture's; pDstRows, the memory of row nFirst, follows the cut.
// False when no row is left, and then pDstRows is not moved (it may hold no row at all).
inline bool ClipRows(int nHeight, size_t nStride, int& nFirst, int& nLast, uint8_t*& pDstRows)
{
    const int nFrom = nFirst > 0 ? nFirst : 0;
    const int nTo = nLast < nHeight ? nLast : nHeight;
    if (nFrom >= nTo)
        return false;
    pDstRows += static_cast<size_t>(static_cast<long long>(nFrom) - nFirst) * nStride;
    nFirst = nFrom;
    nLast = nTo;
    return true;
}

inline void WhitenPixels(uint8_t* pDstRow, int nFrom, int nTo)
{
    if (nTo > nFrom)
        std::memset(pDstRow + 3 * static_cast<size_t>(nFrom), 255, 3 * static_cast<size_t>(nTo - nFrom));
}

// c + nAdd limited to 255, for nAdd 0..255: min(c, 255 - nAdd) + nAdd never wraps, and
// stays in byte lanes, so the loop vectorises with the baseline instruction set.
inline void LightenPixels(const uint8_t* pSrcRow, uint8_t* pDstRow, int nFrom, int nTo, int nAdd)
{
    if (nTo <= nFrom)
        return;
    const uint8_t* pSrc = pSrcRow + 3 * static_cast<size_t>(nFrom);
    uint8_t* pDst = pDstRow + 3 * static_cast<size_t>(nFrom);
    const size_t nBytes = 3 * static_cast<size_t>(nTo - nFrom);
    const uint8_t nAmount = static_cast<uint8_t>(nAdd);
    const uint8_t nCap = static_cast<uint8_t>(255 - nAdd);
    for (size_t j = 0; j < nBytes; ++j)
        pDst[j] = static_cast<uint8_t>((pSrc[j] < nCap ? pSrc[j] : nCap) + nAmount);
}

// c - nSub limited to 0, for nSub 0..255.
inline void DarkenPixels(const uint8_t* pSrcRow, uint8_t* pDstRow, int nFrom, int nTo, int nSub)
{
    if (nTo <= nFrom)
        return;
    const uint8_t* pSrc = pSrcRow + 3 * static_cast<size_t>(nFrom);
    uint8_t* pDst = pDstRow + 3 * static_cast<size_t>(nFrom);
    const size_t nBytes = 3 * static_cast<size_t>(nTo - nFrom);
    const uint8_t nAmount = static_cast<uint8_t>(nSub);
    for (size_t j = 0; j < nBytes; ++j)
        pDst[j] = static_cast<uint8_t>((pSrc[j] > nAmount ? pSrc[j] : nAmount) - nAmount);
}

// One pixel: each value c becomes c + nAmount, or 255 where that is more (nAmount >= 0).
inline void LightenPixel(const uint8_t* pSrc, uint8_t* pDst, int nAmount)
{
    for (int c = 0; c < 3; ++c) {
        const int nValue = pSrc[c] + nAmount;
        pDst[c] = static_cast<uint8_t>(nValue > 255 ? 255 : nValue);
    }
}

// The largest integer whose square does not exceed q (q >= 0).
inline long long IntegerSqrt(long long q)
{
    long long nRoot = static_cast<long long>(std::sqrt(static_cast<double>(q)));
    while (nRoot * nRoot > q)
        --nRoot;
    while ((nRoot + 1) * (nRoot + 1) <= q)
        ++nRoot;
    return nRoot;
}

// Yields (j × 255) / n for j = j0, j0 + 1, …: a running quotient and remainder in place of
// one division per pixel (n >= 1, j0 >= 0).
class Ramp {
public:
    Ramp(long long nStart, int nDivisor)
        : m_nDivisor(nDivisor), m_nStepQuotient(255 / nDivisor), m_nStepRemainder(255 % nDivisor)
    {
        m_nQuotient = nStart * 255 / nDivisor;
        m_nRemainder = static_cast<int>(nStart * 255 % nDivisor);
    }
    long long Value() const { return m_nQuotient; }
    void Step()
    {
        m_nQuotient += m_nStepQuotient;
        m_nRemainder += m_nStepRemainder;
        if (m_nRemainder >= m_nDivisor) {
            m_nRemainder -= m_nDivisor;
            ++m_nQuotient;
        }
    }

private:
    int m_nDivisor;
    int m_nStepQuotient;
    int m_nStepRemainder;
    long long m_nQuotient;
    int m_nRemainder;
};

// (j × 255) / n for j = 0 .. min(n, kPixels) - 1, each value three times (one per byte of a
// pixel): built once per call, so a row's fade is a byte loop without per-pixel steps.
class RampBytes {
public:
    static constexpr int kPixels = 2048;

    explicit RampBytes(int nDivisor) : m_nDivisor(nDivisor), m_nCount(nDivisor < kPixels ? nDivisor : kPixels)
    {
        Ramp ramp(0, nDivisor);
        for (int j = 0; j < m_nCount; ++j, ramp.Step())
            std::memset(m_bytes + 3 * j, static_cast<int>(ramp.Value()), 3);  // below 255 for j < n
    }
    int Divisor() const { return m_nDivisor; }
    int Count() const { return m_nCount; }
    const uint8_t* At(int j) const { return m_bytes + 3 * j; }

private:
    int m_nDivisor;
    int m_nCount;
    uint8_t m_bytes[3 * kPixels];
};

// Pixels nFrom..nTo-1 lightened by a fade amount plus nExtra (0..255), limited to 255. The
// fade is (j × 255) / n, or 255 minus that when Falling, with j = jFrom + (x - nFrom) < n.
// Byte lanes throughout: a + extra limited to 255 is min(a, 255 - extra) + extra.
template <bool Falling>
void LightenAlongRamp(const uint8_t* pSrcRow, uint8_t* pDstRow, int nFrom, int nTo, long long jFrom,
                      const RampBytes& table, int nExtra)
{
    if (nTo <= nFrom)
        return;
    const uint8_t nAdd = static_cast<uint8_t>(nExtra);
    const uint8_t nCap = static_cast<uint8_t>(255 - nExtra);
    int x = nFrom;
    if (jFrom < table.Count()) {
        const long long nTabled = table.Count() - jFrom;
        const int nEnd = nTo - x > nTabled ? static_cast<int>(x + nTabled) : nTo;
        const uint8_t* pRamp = table.At(static_cast<int>(jFrom));
        const uint8_t* pSrc = pSrcRow + 3 * static_cast<size_t>(x);
        uint8_t* pDst = pDstRow + 3 * static_cast<size_t>(x);
        const size_t nBytes = 3 * static_cast<size_t>(nEnd - x);
        for (size_t j = 0; j < nBytes; ++j) {
            uint8_t nAmount = Falling ? static_cast<uint8_t>(255 - pRamp[j]) : pRamp[j];
            nAmount = static_cast<uint8_t>((nAmount < nCap ? nAmount : nCap) + nAdd);
            const uint8_t nLimit = static_cast<uint8_t>(255 - nAmount);
            pDst[j] = static_cast<uint8_t>((pSrc[j] < nLimit ? pSrc[j] : nLimit) + nAmount);
        }
        jFrom += nEnd - x;
        x = nEnd;
    }
    // Fades longer than the table go on with the running ramp.
    Ramp ramp(jFrom, table.Divisor());
    for (; x < nTo; ++x, ramp.Step()) {
        const int nFade = static_cast<int>(ramp.Value());
        LightenPixel(pSrcRow + 3 * x, pDstRow + 3 * x, (Falling ? 255 - nFade : nFade) + nExtra);
    }
}

}  // namespace fx::decor
