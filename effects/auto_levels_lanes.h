// Vector path of the auto correction; included by simd_<set>.cpp inside namespace
// fx::<set>. The interior of a row is a run of bytes whose channel repeats every three, so
// extremes are kept per byte position in a block of kLevelsBlock bytes (a multiple of 3 and
// of the widest vector) and folded into the three channels at the end. The stretch is
// (c - lo) × 255 / (hi - lo) taken in float: numerator at most 65025, divisor at most 255,
// so a quotient that is not whole lies at least 1/255 from the next whole number, while a
// float step below 256 is 2^-16; truncating the float quotient gives the integer one.

constexpr size_t kLevelsBlock = 192;

// The extremes of the interior rows 1..H-2, folded into pMax and pMin (three channels each).
void AutoLevelsExtremes(const uint8_t* pSrc, int nWidth, int nHeight, size_t nStride, uint8_t* pMax,
                        uint8_t* pMin)
{
    if (nHeight <= 2 || nWidth <= 2)
        return;  // no interior to measure
    const size_t nBytes = 3 * (static_cast<size_t>(nWidth) - 2);
    uint8_t maxima[kLevelsBlock], minima[kLevelsBlock];
    for (size_t k = 0; k < kLevelsBlock; ++k) {
        maxima[k] = 0;
        minima[k] = 255;
    }
    for (int i = 1; i < nHeight - 1; ++i) {
        const uint8_t* __restrict pIn = LaneRow(pSrc, nStride, i) + 3;
        for (size_t k0 = 0; k0 < nBytes; k0 += kLevelsBlock) {
            const size_t nCount = nBytes - k0 < kLevelsBlock ? nBytes - k0 : kLevelsBlock;
            for (size_t k = 0; k < nCount; ++k) {
                const uint8_t c = pIn[k0 + k];
                maxima[k] = c > maxima[k] ? c : maxima[k];
                minima[k] = c < minima[k] ? c : minima[k];
            }
        }
    }
    for (size_t k = 0; k < kLevelsBlock; ++k) {
        pMax[k % 3] = maxima[k] > pMax[k % 3] ? maxima[k] : pMax[k % 3];
        pMin[k % 3] = minima[k] < pMin[k % 3] ? minima[k] : pMin[k % 3];
    }
}

// Interior columns 1..W-2 of rows 0..nRows-1 stretched from nMin..nMax (per channel, nMax > nMin)
// to 0..255. The caller picks the rows, so a band's pointers never reach outside its memory.
void AutoLevelsStretch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nRows, size_t nStride,
                       const int* nMax, const int* nMin)
{
    if (nWidth <= 2)
        return;  // no interior to write
    const size_t nBytes = 3 * (static_cast<size_t>(nWidth) - 2);
    int lows[kLevelsBlock];
    float spans[kLevelsBlock];
    for (size_t k = 0; k < kLevelsBlock; ++k) {
        lows[k] = nMin[k % 3];
        spans[k] = static_cast<float>(nMax[k % 3] - nMin[k % 3]);
    }
    for (int i = 0; i < nRows; ++i) {
        const uint8_t* __restrict pIn = LaneRow(pSrc, nStride, i) + 3;
        uint8_t* __restrict pOut = LaneRow(pDst, nStride, i) + 3;
        for (size_t k0 = 0; k0 < nBytes; k0 += kLevelsBlock) {
            const size_t nCount = nBytes - k0 < kLevelsBlock ? nBytes - k0 : kLevelsBlock;
            for (size_t k = 0; k < nCount; ++k) {
                const float fNum = static_cast<float>((pIn[k0 + k] - lows[k]) * 255);
                pOut[k0 + k] = static_cast<uint8_t>(static_cast<int>(fNum / spans[k]));
            }
        }
    }
}
