// Row pieces shared by the frame and glass painters: runs of pixels copied, whitened or
// lightened by one amount, and the integer ramp j × 255 / n stepped without dividing.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace fx::decor {

// Pixels nFrom..nTo-1 of one row; empty when nTo <= nFrom.
inline void CopyPixels(const uint8_t* pSrcRow, uint8_t* pDstRow, int nFrom, int nTo)
{
    if (nTo > nFrom)
        std::memcpy(pDstRow + 3 * static_cast<size_t>(nFrom), pSrcRow + 3 * static_cast<size_t>(nFrom),
                    3 * static_cast<size_t>(nTo - nFrom));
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

}  // namespace fx::decor
