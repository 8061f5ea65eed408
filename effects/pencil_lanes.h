// Vector path of the pencil drawing; included by simd_<set>.cpp inside namespace
// fx::<set>. Each of the seven tests concerns one channel, so a row is first marked byte by
// byte (one lane per channel of a pixel), then each pixel is black when any of its three
// bytes is marked.

constexpr int kPencilChunk = 512;  // pixels marked at a time, kept on the stack

inline void PencilMarks(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                        const uint8_t* __restrict pAbove, uint8_t* __restrict pMarks,
                        size_t nBegin, size_t nCount, int nEdge, int nDensity)
{
    for (size_t n = 0; n < nCount; ++n) {
        const size_t j = nBegin + n;
        const int nSumA = pAt[j - 3] + pAbove[j - 3] + pAbove[j] - pBelow[j] - pBelow[j + 3] -
                          pAt[j + 3];
        const int nSumB = pAt[j + 3] + pAbove[j] + pAbove[j + 3] - pBelow[j - 3] - pBelow[j] -
                          pAt[j - 3];
        pMarks[n] = static_cast<uint8_t>((nSumA > nEdge) | (-nSumA > nEdge) | (nSumB > nEdge) |
                                         (-nSumB > nEdge) | (pAt[j] < nDensity));
    }
}

inline void PencilPaint(const uint8_t* __restrict pMarks, uint8_t* __restrict pOut, size_t nPixels)
{
    for (size_t x = 0; x < nPixels; ++x) {
        const uint8_t nLevel = (pMarks[3 * x] | pMarks[3 * x + 1] | pMarks[3 * x + 2]) ? 0 : 255;
        pOut[3 * x] = nLevel;
        pOut[3 * x + 1] = nLevel;
        pOut[3 * x + 2] = nLevel;
    }
}

void PencilRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, size_t nStride,
                int nEdge, int nDensity)
{
    if (nHeight <= 2 || nWidth <= 2)
        return;  // no interior to write
    // Sums lie in -765..765 and channels in 0..255: narrower bounds decide the same way and
    // let the lanes stay 16 bits wide. Density 0 marks nothing, as a channel is never below 0.
    const int nEdgeBound = nEdge < -1 ? -1 : nEdge > 765 ? 765 : nEdge;
    const int nDensityBound = nDensity < 0 ? 0 : nDensity > 256 ? 256 : nDensity;
    const size_t nInterior = static_cast<size_t>(nWidth) - 2;
    uint8_t marks[3 * kPencilChunk];
    for (int m = 1; m < nHeight - 1; ++m) {
        const uint8_t* pBelow = LaneRow(pSrc, nStride, m - 1);
        const uint8_t* pAt = LaneRow(pSrc, nStride, m);
        const uint8_t* pAbove = LaneRow(pSrc, nStride, m + 1);
        uint8_t* pOut = LaneRow(pDst, nStride, m);
        for (size_t x0 = 0; x0 < nInterior; x0 += kPencilChunk) {
            const size_t nPixels = nInterior - x0 < kPencilChunk ? nInterior - x0 : kPencilChunk;
            const size_t nBegin = 3 * (x0 + 1);
            PencilMarks(pBelow, pAt, pAbove, marks, nBegin, 3 * nPixels, nEdgeBound, nDensityBound);
            PencilPaint(marks, pOut + nBegin, nPixels);
        }
    }
}
