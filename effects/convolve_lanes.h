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

// The kernels the engine holds are decimal: sharp is C/1000 at the centre and E/1000 on the
// edges (from the depth), soft 11/100 everywhere. Then 1000 × the true sum is an integer T,
// exact in 32-bit lanes, and where T is not a multiple of 1000 the double sum (within 1e-5
// of T / 1000, see ThousandthsOf) truncates to floor(T / 1000), held to 0..255, like it.
// Only where T / 1000 is an integer k in 1..255 can the doubles' rounding give k - 1: those
// lanes are flagged and redone with the double sequence above.
constexpr size_t kTieStrip = 2048;

// The integer n with w within 1e-9 of n / 1000, |n| <= 65000. Then a sum of up to nine bytes
// by such weights moves at most 9 × 255 × 1e-9 from its decimal value through the weights,
// and by less than 1e-11 through the double roundings: far below the 0.001 that separates a
// T / 1000 that is not an integer from the integers.
inline bool ThousandthsOf(double w, int& n)
{
    const double x = w * 1000.0;
    if (!(x > -65000.5 && x < 65000.5))
        return false;  // also NaN
    const int r = static_cast<int>(x < 0.0 ? x - 0.5 : x + 0.5);
    const double d = x - r;
    if (!(d >= -1e-6 && d <= 1e-6))
        return false;
    n = r;
    return true;
}

// w is n / 1000 exactly and a multiple of 1/1024: every product of a byte by it and every
// partial sum of five is then exact in doubles, so the double sum is T / 1000 itself, ties
// included (depth 100: 3.5 and -0.5, where half of all pixels would be ties).
inline bool ExactInDoubles(double w, int n)
{
    const double m = w * 1024.0;  // exact: |w| < 66
    return m == static_cast<double>(static_cast<long long>(m)) && w * 1000.0 == static_cast<double>(n);
}

// T in floats: C × centre + E × (sum of the four edge bytes) is an integer below 2^24, so
// exact. 0.001f lies above 0.001, so T × 0.001f is never below T / 1000 and, for T < 256000,
// above it by under 3e-5: its truncation is floor(T / 1000) there, and beyond it both sides
// hold to 255; a negative T gives 0 on both.
template <bool kFlagTies>
void SharpIntRow(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                 const uint8_t* __restrict pAbove, uint8_t* __restrict pOut,
                 uint8_t* __restrict pTie, size_t nCount, float fCentre, float fEdge)
{
    for (size_t n = 0; n < nCount; ++n) {
        const int s4 = pAt[n - 3] + pBelow[n] + pAbove[n] + pAt[n + 3];
        const float t = fCentre * static_cast<float>(pAt[n]) + fEdge * static_cast<float>(s4);
        const int q = static_cast<int>(t * 0.001f);
        pOut[n] = static_cast<uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q);
        if constexpr (kFlagTies)
            pTie[n] = static_cast<uint8_t>((t == static_cast<float>(q) * 1000.0f) & (q >= 1) & (q <= 255));
    }
}

// Soft: 1000 × the sum is 110 × S for the nine bytes' sum S <= 2295, so the byte is
// floor(11 S / 100) with 11 S <= 25245: 16-bit lanes. A tie is S a multiple of 100 (not 0,
// where every product is 0 and the sum exact).
inline void SoftIntRow(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                       const uint8_t* __restrict pAbove, uint8_t* __restrict pOut,
                       uint8_t* __restrict pTie, uint16_t* __restrict pColumns, size_t nCount)
{
    // pColumns[n] is the column sum at byte n - 3.
    for (size_t n = 0; n < nCount + 6; ++n)
        pColumns[n] = static_cast<uint16_t>(pBelow[n - 3] + pAt[n - 3] + pAbove[n - 3]);
    for (size_t n = 0; n < nCount; ++n) {
        const uint16_t x = static_cast<uint16_t>(11 * (pColumns[n] + pColumns[n + 3] + pColumns[n + 6]));
        const uint16_t q = static_cast<uint16_t>(x / 100);
        pOut[n] = static_cast<uint8_t>(q);
        pTie[n] = static_cast<uint8_t>((x == static_cast<uint16_t>(q * 100)) & (x != 0));
    }
}

// Calls fix(n) for every flagged n.
template <class Fix>
inline void ForEachTie(const uint8_t* pTie, size_t nCount, Fix fix)
{
    size_t n = 0;
    for (; n + 64 <= nCount; n += 64) {
        uint64_t w[8], any = 0;
        __builtin_memcpy(w, pTie + n, 64);
        for (int i = 0; i < 8; ++i)
            any |= w[i];
        if (!any)
            continue;  // the common case: one test for 64 lanes
        for (int i = 0; i < 8; ++i) {
            while (w[i]) {
                fix(n + 8 * i + static_cast<size_t>(__builtin_ctzll(w[i]) >> 3));
                w[i] &= w[i] - 1;  // flags are 0 or 1: one bit per byte
            }
        }
    }
    for (; n < nCount; ++n)
        if (pTie[n])
            fix(n);
}

// 1000 / gcd(n, 1000): of that many consecutive integers m, one makes n × m a multiple of 1000.
inline int TieSpacing(int n)
{
    int a = n < 0 ? -n : n, b = 1000;
    while (b != 0) {
        const int r = a % b;
        a = b;
        b = r;
    }
    return 1000 / a;
}

template <bool kFlagTies>
void SharpIntRows(const uint8_t* pSrc, uint8_t* pDst, int nHeight, size_t nStride, size_t nEnd,
                  int nCentre, int nEdge, double dCentre, double dEdge)
{
    alignas(64) uint8_t tie[kTieStrip];
    // The products by byte value, so a tie costs four additions.
    alignas(64) double edge[256], centre[256];
    for (int v = 0; v < 256; ++v) {
        edge[v] = static_cast<double>(v) * dEdge;
        centre[v] = static_cast<double>(v) * dCentre;
    }
    for (int m = 1; m < nHeight - 1; ++m) {
        const uint8_t* pBelow = LaneRow(pSrc, nStride, m - 1);
        const uint8_t* pAt = LaneRow(pSrc, nStride, m);
        const uint8_t* pAbove = LaneRow(pSrc, nStride, m + 1);
        uint8_t* pOut = LaneRow(pDst, nStride, m);
        for (size_t j0 = 3; j0 < nEnd; j0 += kTieStrip) {
            const size_t nCount = nEnd - j0 < kTieStrip ? nEnd - j0 : kTieStrip;
            SharpIntRow<kFlagTies>(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, tie, nCount,
                                   static_cast<float>(nCentre), static_cast<float>(nEdge));
            if constexpr (kFlagTies) {
                ForEachTie(tie, nCount, [&](size_t n) {
                    const size_t j = j0 + n;
                    // The sharp sum's order: left, below, centre, above, right.
                    double acc = edge[pAt[j - 3]];
                    acc = acc + edge[pBelow[j]];
                    acc = acc + centre[pAt[j]];
                    acc = acc + edge[pAbove[j]];
                    acc = acc + edge[pAt[j + 3]];
                    pOut[j] = TruncateToByte(acc);
                });
            }
        }
    }
}

// 256-bit vectors like the double soft sum; 512 bits is not measured for this one yet.
FX_PREFER_256_BIT void SoftIntRows(const uint8_t* pSrc, uint8_t* pDst, int nHeight, size_t nStride,
                                   size_t nEnd, double dWeight)
{
    alignas(64) uint8_t tie[kTieStrip];
    alignas(64) uint16_t columns[kTieStrip + 6];
    alignas(64) double product[256];
    for (int v = 0; v < 256; ++v)
        product[v] = static_cast<double>(v) * dWeight;
    for (int m = 1; m < nHeight - 1; ++m) {
        const uint8_t* pBelow = LaneRow(pSrc, nStride, m - 1);
        const uint8_t* pAt = LaneRow(pSrc, nStride, m);
        const uint8_t* pAbove = LaneRow(pSrc, nStride, m + 1);
        uint8_t* pOut = LaneRow(pDst, nStride, m);
        for (size_t j0 = 3; j0 < nEnd; j0 += kTieStrip) {
            const size_t nCount = nEnd - j0 < kTieStrip ? nEnd - j0 : kTieStrip;
            SoftIntRow(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, tie, columns, nCount);
            ForEachTie(tie, nCount, [&](size_t n) {
                const size_t j = j0 + n;
                // The soft sum's order: column by column, each below, at, above.
                double acc = product[pBelow[j - 3]];
                acc = acc + product[pAt[j - 3]];
                acc = acc + product[pAbove[j - 3]];
                acc = acc + product[pBelow[j]];
                acc = acc + product[pAt[j]];
                acc = acc + product[pAbove[j]];
                acc = acc + product[pBelow[j + 3]];
                acc = acc + product[pAt[j + 3]];
                acc = acc + product[pAbove[j + 3]];
                pOut[j] = TruncateToByte(acc);
            });
        }
    }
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
        int nWeight;
        if (ThousandthsOf(k[1], nWeight) && nWeight == 110) {
            SoftIntRows(pSrc, pDst, nHeight, nStride, nEnd, k[1]);
            return;
        }
        // Nine products of 0..255 by one weight in [0, 0.111]: the sum lies in [0, 255.5),
        // so truncating alone gives the held byte (the soft kernel's 0.11 gives at most 252.45).
        if (k[1] >= 0.0 && k[1] <= 0.111)
            SoftStrips<true>(pSrc, pDst, nHeight, nStride, nEnd, k[1]);
        else
            SoftStrips<false>(pSrc, pDst, nHeight, nStride, nEnd, k[1]);
        return;
    }
    int nCentre, nEdge;
    if (bZeroCorners && bOneEdge && ThousandthsOf(k[4], nCentre) && ThousandthsOf(k[1], nEdge) &&
        (nCentre < 0 ? -nCentre : nCentre) + 4 * (nEdge < 0 ? -nEdge : nEdge) <= 65000) {
        if (ExactInDoubles(k[4], nCentre) && ExactInDoubles(k[1], nEdge)) {
            SharpIntRows<false>(pSrc, pDst, nHeight, nStride, nEnd, nCentre, nEdge, k[4], k[1]);
            return;
        }
        // A tie costs a scalar double sum and a mispredicted branch, some 15 times a lane of
        // the integer path. On a flat area T is (C + 4 E) × p, a multiple of 1000 for one
        // level in 1000 / gcd(C + 4 E, 1000): photos are mostly such areas, so past one tie
        // in 50 (depths 0 and 50 among others) the double path is the faster one.
        if (TieSpacing(nCentre + 4 * nEdge) >= 50) {
            SharpIntRows<true>(pSrc, pDst, nHeight, nStride, nEnd, nCentre, nEdge, k[4], k[1]);
            return;
        }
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
