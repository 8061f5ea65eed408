// Vector path of the 3 × 3 convolution; included by simd_<set>.cpp inside namespace
// fx::<set>. Each channel of each pixel only ever meets the same channel three bytes to the
// left and right, so a row is one flat run of bytes and each lane is one channel of one
// pixel, its nine products added in the reference order.
//
// Leaving out a ±0.0 entry and the initial 0.0: products v × (±0.0) are ±0.0 since v is
// finite, and adding ±0.0 to a finite acc gives acc back, apart from the sign when acc is
// itself zero. Two sums that differ only in the sign of a zero stay equal or differ only
// so after the same further addends (0 + y = y for y != 0), and truncation turns either
// zero into 0. So the byte written is the same.

inline uint8_t TruncateToByte(double acc)
{
    // Bounds before truncating: trunc(acc) > 255 exactly when acc >= 256, < 0 when acc <= -1.
    acc = acc > 255.0 ? 255.0 : acc;
    acc = acc < 0.0 ? 0.0 : acc;
    return static_cast<uint8_t>(static_cast<int>(acc));
}

inline double Tap(const uint8_t* p, size_t j, double k)
{
    return static_cast<double>(p[j]) * k;
}

// Bytes nBegin..nEnd-1 of one memory row; pBelow, pAt and pAbove are the three source rows.
template <bool kCorners>
void ConvolveRow(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                 const uint8_t* __restrict pAbove, uint8_t* __restrict pOut, size_t nBegin,
                 size_t nEnd, const double* k)
{
    const double k0 = k[0], k1 = k[1], k2 = k[2], k3 = k[3], k4 = k[4], k5 = k[5], k6 = k[6],
                 k7 = k[7], k8 = k[8];
    for (size_t j = nBegin; j < nEnd; ++j) {
        double acc;
        if constexpr (kCorners) {
            acc = Tap(pBelow, j - 3, k0);
            acc = acc + Tap(pAt, j - 3, k3);
            acc = acc + Tap(pAbove, j - 3, k6);
        } else {
            acc = Tap(pAt, j - 3, k3);
        }
        acc = acc + Tap(pBelow, j, k1);
        acc = acc + Tap(pAt, j, k4);
        acc = acc + Tap(pAbove, j, k7);
        if constexpr (kCorners) {
            acc = acc + Tap(pBelow, j + 3, k2);
            acc = acc + Tap(pAt, j + 3, k5);
            acc = acc + Tap(pAbove, j + 3, k8);
        } else {
            acc = acc + Tap(pAt, j + 3, k5);
        }
        pOut[j] = TruncateToByte(acc);
    }
}

// The two kernels the program has get a faster walk. Products v × weight depend only on the
// source byte and the weight, so for a kernel with one weight for all nine entries (soft),
// or ±0.0 corners and one weight for the four edge entries (sharp), each source row's
// products are computed once, into a ring of three rows, and each output byte adds its
// products in the reference order. Rows are walked in column strips so the ring stays in
// the cache.
constexpr size_t kConvolveStrip = 1024;

inline void RowProducts(const uint8_t* __restrict pRow, double* __restrict pOut, size_t nCount,
                        double dWeight)
{
    for (size_t n = 0; n < nCount; ++n)
        pOut[n] = static_cast<double>(pRow[n]) * dWeight;
}

// Index n of a product row stands for byte j0 - 3 + n of the source row, so output byte
// j0 + n takes its left, own and right columns at n, n + 3 and n + 6.
template <bool kInRange>
void SumSoft(const double* __restrict pBelow, const double* __restrict pAt,
             const double* __restrict pAbove, uint8_t* __restrict pOut, size_t nCount)
{
    for (size_t n = 0; n < nCount; ++n) {
        double acc = pBelow[n];
        acc = acc + pAt[n];
        acc = acc + pAbove[n];
        acc = acc + pBelow[n + 3];
        acc = acc + pAt[n + 3];
        acc = acc + pAbove[n + 3];
        acc = acc + pBelow[n + 6];
        acc = acc + pAt[n + 6];
        acc = acc + pAbove[n + 6];
        if constexpr (kInRange)
            pOut[n] = static_cast<uint8_t>(static_cast<int>(acc));
        else
            pOut[n] = TruncateToByte(acc);
    }
}

inline void SumSharp(const double* __restrict pBelow, const double* __restrict pAt,
                     const double* __restrict pAtCentre, const double* __restrict pAbove,
                     uint8_t* __restrict pOut, size_t nCount)
{
    for (size_t n = 0; n < nCount; ++n) {
        double acc = pAt[n];
        acc = acc + pBelow[n + 3];
        acc = acc + pAtCentre[n + 3];
        acc = acc + pAbove[n + 3];
        acc = acc + pAt[n + 6];
        pOut[n] = TruncateToByte(acc);
    }
}

template <bool kSharp, bool kInRange>
__attribute__((always_inline)) inline void ConvolveStrips(const uint8_t* pSrc, uint8_t* pDst,
                                                          int nHeight, size_t nStride, size_t nEnd,
                                                          double dEdge, double dCentre)
{
    // Product rows start kLead entries into 64-byte aligned rows, so the own column of every
    // output vector (index n + 3) is read aligned: three of the soft sum's nine loads, and
    // three of the sharp sum's five.
    constexpr size_t kLead = 5;
    constexpr size_t kSpan = kConvolveStrip + 16;
    alignas(64) double ring[3][kSpan];
    alignas(64) double centre[kSharp ? kSpan : 1];
    for (size_t j0 = 3; j0 < nEnd; j0 += kConvolveStrip) {
        const size_t nCount = nEnd - j0 < kConvolveStrip ? nEnd - j0 : kConvolveStrip;
        for (int s = 0; s < nHeight; ++s) {
            RowProducts(LaneRow(pSrc, nStride, s) + j0 - 3, ring[s % 3] + kLead, nCount + 6, dEdge);
            if (s < 2)
                continue;
            const int m = s - 1;  // the output row whose three source rows are now ready
            uint8_t* pOut = LaneRow(pDst, nStride, m) + j0;
            const double* pBelow = ring[(m - 1) % 3] + kLead;
            const double* pAt = ring[m % 3] + kLead;
            const double* pAbove = ring[(m + 1) % 3] + kLead;
            if constexpr (kSharp) {
                RowProducts(LaneRow(pSrc, nStride, m) + j0, centre + kLead + 3, nCount, dCentre);
                SumSharp(pBelow, pAt, centre + kLead, pAbove, pOut, nCount);
            } else {
                SumSoft<kInRange>(pBelow, pAt, pAbove, pOut, nCount);
            }
        }
    }
}

// The soft sum reads two of its three columns 24 and 48 bytes off the vector: a 512-bit
// load there always spans two cache lines, and 256-bit vectors measured a quarter faster.
// The sharp sum, with fewer loads, is faster with 512 bits.
template <bool kInRange>
FX_PREFER_256_BIT void SoftStrips(
    const uint8_t* pSrc, uint8_t* pDst, int nHeight, size_t nStride, size_t nEnd, double dWeight)
{
    ConvolveStrips<false, kInRange>(pSrc, pDst, nHeight, nStride, nEnd, dWeight, dWeight);
}

void SharpStrips(const uint8_t* pSrc, uint8_t* pDst, int nHeight, size_t nStride, size_t nEnd,
                 double dEdge, double dCentre)
{
    ConvolveStrips<true, false>(pSrc, pDst, nHeight, nStride, nEnd, dEdge, dCentre);
}

void Convolve3x3Rows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, size_t nStride,
                     const double* pKernel)
{
    if (nHeight <= 2 || nWidth <= 2)
        return;  // no interior to write
    const size_t nEnd = 3 * (static_cast<size_t>(nWidth) - 1);  // past the last interior byte
    const double* k = pKernel;
    const bool bZeroCorners = k[0] == 0.0 && k[2] == 0.0 && k[6] == 0.0 && k[8] == 0.0;
    const bool bOneEdge = k[1] == k[3] && k[1] == k[5] && k[1] == k[7];
    if (bOneEdge && k[0] == k[1] && k[2] == k[1] && k[4] == k[1] && k[6] == k[1] && k[8] == k[1]) {
        // Nine products of 0..255 by one weight in [0, 0.111]: the sum lies in [0, 255.5),
        // so truncating alone gives the held byte (the soft kernel's 0.11 gives at most 252.45).
        if (k[1] >= 0.0 && k[1] <= 0.111)
            SoftStrips<true>(pSrc, pDst, nHeight, nStride, nEnd, k[1]);
        else
            SoftStrips<false>(pSrc, pDst, nHeight, nStride, nEnd, k[1]);
        return;
    }
    if (bZeroCorners && bOneEdge) {
        SharpStrips(pSrc, pDst, nHeight, nStride, nEnd, k[1], k[4]);
        return;
    }
    for (int m = 1; m < nHeight - 1; ++m) {
        const uint8_t* pBelow = LaneRow(pSrc, nStride, m - 1);
        const uint8_t* pAt = LaneRow(pSrc, nStride, m);
        const uint8_t* pAbove = LaneRow(pSrc, nStride, m + 1);
        uint8_t* pOut = LaneRow(pDst, nStride, m);
        if (bZeroCorners)
            ConvolveRow<false>(pBelow, pAt, pAbove, pOut, 3, nEnd, pKernel);
        else
            ConvolveRow<true>(pBelow, pAt, pAbove, pOut, 3, nEnd, pKernel);
    }
}
