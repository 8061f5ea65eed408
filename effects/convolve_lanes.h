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
    const uint8_t* pLeft = pAt - 3;  // the left neighbour, before the first byte: no index wraps
    for (size_t n = 0; n < nCount; ++n) {
        const int s4 = pLeft[n] + pBelow[n] + pAbove[n] + pAt[n + 3];
        const float t = fCentre * static_cast<float>(pAt[n]) + fEdge * static_cast<float>(s4);
        const int q = static_cast<int>(t * 0.001f);
        pOut[n] = static_cast<uint8_t>(q < 0 ? 0 : q > 255 ? 255 : q);
        if constexpr (kFlagTies)
            pTie[n] = static_cast<uint8_t>((t == static_cast<float>(q) * 1000.0f) & (q >= 1) & (q <= 255));
    }
}

// Where C, E and 1000 share a large factor g (depths 0, 20, 25, 50 and 75 among others),
// T / g = c x + e s4 fits 16-bit lanes, and floor(T / 1000) is floor((T / g) / (1000 / g)).
// That quotient is a high product and a shift: with K = 16 + nShift and nMagic =
// ceil(2^K / d) = (2^K + err) / d, t × nMagic / 2^K = t / d + t err / (d 2^K), which stays
// below the next whole number as long as t err < 2^K, since t / d is at most 1 - 1/d
// below it.
struct ShortSharp {
    int16_t nCentre, nEdge;  // C / g and E / g
    uint16_t nDivisor;       // 1000 / g
    uint16_t nMagic;
    int nShift;
};

inline bool ShortSharpFor(int nCentre, int nEdge, ShortSharp& w)
{
    // Plain arrays, not initializer lists: nothing from outside this namespace may be left
    // uninlined here.
    const int nWeights[2] = {nCentre < 0 ? -nCentre : nCentre, nEdge < 0 ? -nEdge : nEdge};
    const int nBytes[2] = {0, 255}, nEdgeSums[2] = {0, 1020};
    int g = 1000;
    for (int v : nWeights) {
        int a = g, b = v;
        while (b != 0) {
            const int r = a % b;
            a = b;
            b = r;
        }
        g = a;
    }
    const int c = nCentre / g, e = nEdge / g, d = 1000 / g;
    // Bytes x in 0..255, edge sums s4 in 0..1020: the extremes lie at the corners.
    int nLow = 0, nHigh = 0;
    for (int x : nBytes)
        for (int s4 : nEdgeSums) {
            const int t = c * x + e * s4;
            nLow = t < nLow ? t : nLow;
            nHigh = t > nHigh ? t : nHigh;
        }
    if (d < 2 || nLow < -32768 || nHigh > 32767)
        return false;
    for (int nShift = 0; nShift < 16; ++nShift) {
        const long long nPower = 1LL << (16 + nShift);
        const long long nMagic = (nPower + d - 1) / d;
        if (nMagic <= 65535 && nHigh * (nMagic * d - nPower) < nPower) {
            w = {static_cast<int16_t>(c), static_cast<int16_t>(e), static_cast<uint16_t>(d),
                 static_cast<uint16_t>(nMagic), nShift};
            return true;
        }
    }
    return false;
}

// SharpIntRow for short weights: the same bytes and flags.
inline void SharpShortRow(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                          const uint8_t* __restrict pAbove, uint8_t* __restrict pOut,
                          uint8_t* __restrict pTie, size_t nCount, ShortSharp w)
{
    const uint8_t* pLeft = pAt - 3;
    for (size_t n = 0; n < nCount; ++n) {
        const uint16_t s4 = static_cast<uint16_t>(pLeft[n] + pBelow[n] + pAbove[n] + pAt[n + 3]);
        int16_t t = static_cast<int16_t>(w.nCentre * pAt[n] + w.nEdge * s4);
        t = t < 0 ? 0 : t;
        const uint16_t q = static_cast<uint16_t>(
            static_cast<uint16_t>((static_cast<uint32_t>(t) * w.nMagic) >> 16) >> w.nShift);
        pOut[n] = static_cast<uint8_t>(q > 255 ? 255 : q);
        pTie[n] = static_cast<uint8_t>((static_cast<uint16_t>(t) == static_cast<uint16_t>(q * w.nDivisor)) &
                                       (static_cast<uint16_t>(q - 1) <= 254));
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
    const uint8_t* pBelowLeft = pBelow - 3;
    const uint8_t* pAtLeft = pAt - 3;
    const uint8_t* pAboveLeft = pAbove - 3;
    for (size_t n = 0; n < nCount + 6; ++n)
        pColumns[n] = static_cast<uint16_t>(pBelowLeft[n] + pAtLeft[n] + pAboveLeft[n]);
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

#if defined(__AVX512F__) && defined(__AVX512BW__)
// Ties without scalar sums or mispredicted branches. The integer pass works in 32-lane
// blocks, writes floor(T / 1000) for every lane and stores each block's tie mask. Sharp's
// fix redoes each run of 8 lanes that holds a tie (FixSharpEights). Soft's, with rarer ties,
// visits only the blocks whose mask is not zero (a bit scan over a summary of the masks),
// compresses their tied lanes' indices into a list (vpcompressd), and takes the list 16 at
// a time: it gathers each tie's bytes, runs the double sequence in vector lanes and stores
// its bytes back over the integer ones.
constexpr bool kVectorTies = true;
constexpr size_t kTieBlocks = kTieStrip / 32;

// Lane i of a block is i.
inline __m512i LaneIota()
{
    return _mm512_set_epi32(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
}

// The 32-lane mask of a block of nLeft lanes (all of them from 32 on).
inline __mmask32 LiveLanes(size_t nLeft)
{
    return nLeft >= 32 ? __mmask32(0xFFFFFFFFu) : __mmask32((1u << nLeft) - 1);
}

// The dword at p + idx for each lane: its low byte is p[idx], its high byte p[idx + 3].
// The gathers read bytes j - 3 .. j + 3 of a row at most, all inside it.
inline __m512i GatherDwords(const uint8_t* p, __m512i idx)
{
    return _mm512_i32gather_epi32(idx, p, 1);
}

inline __m512d LowDoubles(__m512i v)
{
    return _mm512_cvtepi32_pd(_mm512_castsi512_si256(v));
}

inline __m512d HighDoubles(__m512i v)
{
    return _mm512_cvtepi32_pd(_mm512_extracti64x4_epi64(v, 1));
}

// Stores the bytes of the 16 double sums (lo, hi) over pOut at the list's indices; only the
// first nCount are real ties.
inline void StoreTies(uint8_t* pOut, const int32_t* pIdx, __m512d lo, __m512d hi, size_t nCount)
{
    // Ties are k in 1..255 and the double sum lies within 1e-5 of k: truncation alone.
    const __m512i q = _mm512_inserti64x4(_mm512_castsi256_si512(_mm512_cvttpd_epi32(lo)),
                                         _mm512_cvttpd_epi32(hi), 1);
    alignas(16) uint8_t b[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(b), _mm512_cvtepi32_epi8(q));
    for (size_t i = 0; i < nCount; ++i)
        pOut[pIdx[i]] = b[i];
}

// The indices of the tied lanes of a strip, from its blocks' masks, into pList (room for
// the strip's lanes + 16); returns their count.
inline size_t ListTies(const uint32_t* pMask, size_t nBlocks, int32_t* pList)
{
    uint64_t summary = 0;
    for (size_t b = 0; b < nBlocks; ++b)
        summary |= static_cast<uint64_t>(pMask[b] != 0) << b;
    size_t nTies = 0;
    while (summary) {
        const size_t b = static_cast<size_t>(__builtin_ctzll(summary));
        summary &= summary - 1;
        const uint32_t m = pMask[b];
        const __m512i idx = _mm512_add_epi32(_mm512_set1_epi32(static_cast<int>(32 * b)), LaneIota());
        _mm512_storeu_si512(pList + nTies, _mm512_maskz_compress_epi32(static_cast<__mmask16>(m), idx));
        nTies += static_cast<size_t>(__builtin_popcount(m & 0xFFFFu));
        _mm512_storeu_si512(pList + nTies, _mm512_maskz_compress_epi32(
                                               static_cast<__mmask16>(m >> 16),
                                               _mm512_add_epi32(idx, _mm512_set1_epi32(16))));
        nTies += static_cast<size_t>(__builtin_popcount(m >> 16));
    }
    return nTies;
}

// The byte floor(T / 1000) and the tie flag of 32 lanes from the centre x and the edge
// sum s4, in 16-bit lanes. T = C x + E s4 in 32 bits through vpmaddwd, in the order of the
// unpack (lanes 0..3 and 4..7 of each 128-bit part), which vpackusdw undoes.
struct WideSharpLanes {
    __m512i vPair, vCentre16, vEdge16;

    WideSharpLanes(int nCentre, int nEdge)
        : vPair(_mm512_set1_epi32(static_cast<int>((static_cast<uint32_t>(static_cast<uint16_t>(nEdge)) << 16) |
                                                   static_cast<uint16_t>(nCentre)))),
          vCentre16(_mm512_set1_epi16(static_cast<short>(nCentre))),
          vEdge16(_mm512_set1_epi16(static_cast<short>(nEdge)))
    {
    }

    __attribute__((always_inline)) __mmask32 Quotient(__m512i x, __m512i s4, __m512i& q) const
    {
        const __m512 vThousandth = _mm512_set1_ps(0.001f);
        // |T| < 2^24: exact in floats, and its truncated product by 0.001f is floor(T / 1000)
        // for 0 <= T < 256000 (see SharpIntRow); negative T gives 0 or less.
        const __m512i qLo = _mm512_cvttps_epi32(_mm512_mul_ps(
            _mm512_cvtepi32_ps(_mm512_madd_epi16(_mm512_unpacklo_epi16(x, s4), vPair)), vThousandth));
        const __m512i qHi = _mm512_cvttps_epi32(_mm512_mul_ps(
            _mm512_cvtepi32_ps(_mm512_madd_epi16(_mm512_unpackhi_epi16(x, s4), vPair)), vThousandth));
        // Held to 0..65535 here and to 0..255 in the narrowing.
        q = _mm512_packus_epi32(qLo, qHi);
        // For q in 1..255, 0 <= T - 1000 q < 1000: T is a multiple of 1000 exactly when the
        // two agree in their low 16 bits, which 16-bit products give.
        const __m512i t16 = _mm512_add_epi16(_mm512_mullo_epi16(x, vCentre16), _mm512_mullo_epi16(s4, vEdge16));
        const __mmask32 inRange = _mm512_cmple_epu16_mask(_mm512_sub_epi16(q, _mm512_set1_epi16(1)),
                                                           _mm512_set1_epi16(254));
        return _mm512_mask_cmpeq_epi16_mask(inRange, t16, _mm512_mullo_epi16(q, _mm512_set1_epi16(1000)));
    }
};

// The same from T / g in 16-bit lanes (see ShortSharp).
struct ShortSharpLanes {
    __m512i vCentre, vEdge, vMagic, vDivisor;
    __m128i vShift;

    explicit ShortSharpLanes(const ShortSharp& w)
        : vCentre(_mm512_set1_epi16(w.nCentre)), vEdge(_mm512_set1_epi16(w.nEdge)),
          vMagic(_mm512_set1_epi16(static_cast<short>(w.nMagic))),
          vDivisor(_mm512_set1_epi16(static_cast<short>(w.nDivisor))), vShift(_mm_cvtsi32_si128(w.nShift))
    {
    }

    __attribute__((always_inline)) __mmask32 Quotient(__m512i x, __m512i s4, __m512i& q) const
    {
        // A negative T / g gives the byte 0, as 0 does.
        const __m512i t = _mm512_max_epi16(
            _mm512_add_epi16(_mm512_mullo_epi16(x, vCentre), _mm512_mullo_epi16(s4, vEdge)), _mm512_setzero_si512());
        q = _mm512_srl_epi16(_mm512_mulhi_epu16(t, vMagic), vShift);
        const __mmask32 inRange = _mm512_cmple_epu16_mask(_mm512_sub_epi16(q, _mm512_set1_epi16(1)),
                                                           _mm512_set1_epi16(254));
        return _mm512_mask_cmpeq_epi16_mask(inRange, t, _mm512_mullo_epi16(q, vDivisor));
    }
};

// One 32-lane block of sharp at n, lanes in live: its bytes, and its tie mask.
template <bool kTail, class Lanes>
__attribute__((always_inline)) inline uint32_t SharpBlock(
    const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
    const uint8_t* __restrict pAbove, uint8_t* __restrict pOut, size_t n, __mmask32 live,
    const Lanes& lanes)
{
    auto load = [&](const uint8_t* p) {
        if constexpr (kTail)
            return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(live, p));
        else
            return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    };
    const __m512i x = load(pAt + n);
    const __m512i s4 = _mm512_add_epi16(_mm512_add_epi16(load(pAt + n - 3), load(pBelow + n)),
                                        _mm512_add_epi16(load(pAbove + n), load(pAt + n + 3)));
    __m512i q;
    const __mmask32 tie = lanes.Quotient(x, s4, q);
    if constexpr (kTail)
        _mm256_mask_storeu_epi8(pOut + n, live, _mm512_cvtusepi16_epi8(q));
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + n), _mm512_cvtusepi16_epi8(q));
    return kTail ? (tie & live) : tie;
}

// The double sums of a strip's tied lanes, over its blocks' masks. Ties are dense enough
// (at depth 50 a third of all runs of 8 lanes hold one) that redoing every run of 8 with a
// tie from plain loads measured faster than listing the tied lanes and gathering their bytes.
inline void FixSharpEights(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                           const uint8_t* __restrict pAbove, uint8_t* __restrict pOut,
                           const uint32_t* pMask, size_t nBlocks, size_t nCount, double dCentre, double dEdge)
{
    const __m512d vdCentre = _mm512_set1_pd(dCentre), vdEdge = _mm512_set1_pd(dEdge);
    const uint8_t* pFlags = reinterpret_cast<const uint8_t*>(pMask);  // lanes 8 e .. 8 e + 7
    const size_t nEights = 4 * nBlocks;
    for (size_t e0 = 0; e0 < nEights; e0 += 64) {
        const __mmask64 live = nEights - e0 >= 64 ? ~__mmask64(0) : (__mmask64(1) << (nEights - e0)) - 1;
        const __m512i flags = _mm512_maskz_loadu_epi8(live, pFlags + e0);
        for (uint64_t tied = _mm512_test_epi8_mask(flags, flags); tied != 0; tied &= tied - 1) {
            const size_t e = e0 + static_cast<size_t>(__builtin_ctzll(tied));
            const size_t n = 8 * e;
            // The last run may pass the strip's end: its loads stop there (bytes n - 3 .. n + 3 of the
            // live lanes are all in the row).
            const bool bWhole = n + 8 <= nCount;
            const __mmask16 bytes = bWhole ? __mmask16(0xFF) : __mmask16((1u << (nCount - n)) - 1);
            // Bytes to doubles through 64-bit lanes: vcvtqq2pd keeps to its lanes where
            // vcvtdq2pd widens across them, and measured a tenth faster.
            auto load = [&](const uint8_t* p) {
                return _mm512_cvtepi64_pd(_mm512_cvtepu8_epi64(
                    bWhole ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)) : _mm_maskz_loadu_epi8(bytes, p)));
            };
            // The sharp sum's order: left, below, centre, above, right.
            __m512d acc = _mm512_mul_pd(load(pAt + n - 3), vdEdge);
            acc = _mm512_add_pd(acc, _mm512_mul_pd(load(pBelow + n), vdEdge));
            acc = _mm512_add_pd(acc, _mm512_mul_pd(load(pAt + n), vdCentre));
            acc = _mm512_add_pd(acc, _mm512_mul_pd(load(pAbove + n), vdEdge));
            acc = _mm512_add_pd(acc, _mm512_mul_pd(load(pAt + n + 3), vdEdge));
            // Ties are k in 1..255 and the double sum lies within 1e-5 of k: truncation alone.
            _mm_mask_storeu_epi8(pOut + n, pFlags[e], _mm512_cvtepi64_epi8(_mm512_cvttpd_epi64(acc)));
        }
    }
}

// One strip of sharp: the integer bytes, then the tied lanes' double sums.
template <class Lanes>
inline void SharpStripVector(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                             const uint8_t* __restrict pAbove, uint8_t* __restrict pOut,
                             uint32_t* __restrict pMask, size_t nCount, const Lanes& lanes,
                             double dCentre, double dEdge)
{
    size_t n = 0, b = 0;
    for (; n + 32 <= nCount; n += 32, ++b)
        pMask[b] = SharpBlock<false>(pBelow, pAt, pAbove, pOut, n, ~__mmask32(0), lanes);
    if (n < nCount)
        pMask[b++] = SharpBlock<true>(pBelow, pAt, pAbove, pOut, n, LiveLanes(nCount - n), lanes);
    FixSharpEights(pBelow, pAt, pAbove, pOut, pMask, b, nCount, dCentre, dEdge);
}

// One 32-lane block of soft at n from the column sums: 1000 × the sum is 110 S, the byte
// floor(11 S / 100) (see SoftIntRow), a tie where 11 S is a nonzero multiple of 100.
template <bool kTail>
__attribute__((always_inline)) inline uint32_t SoftBlock(const uint16_t* __restrict pColumns,
                                                         uint8_t* __restrict pOut, size_t n,
                                                         __mmask32 live)
{
    auto load = [&](size_t o) { return _mm512_loadu_si512(pColumns + o); };
    const __m512i sum = _mm512_add_epi16(_mm512_add_epi16(load(n), load(n + 3)), load(n + 6));
    const __m512i x = _mm512_mullo_epi16(sum, _mm512_set1_epi16(11));
    // floor(x / 100) = (x × 5243) >> 19 for x < 43690; here x <= 25245.
    const __m512i q = _mm512_srli_epi16(_mm512_mulhi_epu16(x, _mm512_set1_epi16(5243)), 3);
    if constexpr (kTail)
        _mm256_mask_storeu_epi8(pOut + n, live, _mm512_cvtepi16_epi8(q));
    else
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + n), _mm512_cvtepi16_epi8(q));
    const __mmask32 tie = _mm512_mask_cmpeq_epi16_mask(
        _mm512_test_epi16_mask(x, x), x, _mm512_mullo_epi16(q, _mm512_set1_epi16(100)));
    return kTail ? (tie & live) : tie;
}

// One strip of soft; pColumns has room for the strip's lanes + 6 + 32.
inline void SoftStripVector(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                            const uint8_t* __restrict pAbove, uint8_t* __restrict pOut,
                            uint16_t* __restrict pColumns, uint32_t* __restrict pMask,
                            int32_t* __restrict pList, size_t nCount, double dWeight)
{
    // pColumns[n] is the column sum at byte n - 3.
    // Masked loads here measured half again slower: full blocks load plainly.
    size_t n = 0;
    for (; n + 32 <= nCount + 6; n += 32) {
        auto load = [&](const uint8_t* p) {
            return _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + n - 3)));
        };
        _mm512_storeu_si512(pColumns + n, _mm512_add_epi16(_mm512_add_epi16(load(pBelow), load(pAt)), load(pAbove)));
    }
    if (n < nCount + 6) {
        const __mmask32 live = LiveLanes(nCount + 6 - n);
        auto load = [&](const uint8_t* p) {
            return _mm512_cvtepu8_epi16(_mm256_maskz_loadu_epi8(live, p + n - 3));
        };
        _mm512_storeu_si512(pColumns + n, _mm512_add_epi16(_mm512_add_epi16(load(pBelow), load(pAt)), load(pAbove)));
    }
    n = 0;
    size_t b = 0;
    for (; n + 32 <= nCount; n += 32, ++b)
        pMask[b] = SoftBlock<false>(pColumns, pOut, n, ~__mmask32(0));
    if (n < nCount)
        pMask[b++] = SoftBlock<true>(pColumns, pOut, n, LiveLanes(nCount - n));
    const size_t nTies = ListTies(pMask, b, pList);
    const __m512d vdWeight = _mm512_set1_pd(dWeight);
    const __m512i vLow = _mm512_set1_epi32(0xFF);
    for (size_t i = 0; i < nTies; i += 16) {
        const __mmask16 live = nTies - i >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << (nTies - i)) - 1);
        const __m512i idx = _mm512_maskz_loadu_epi32(live, pList + i);
        // Per row: the dword at j - 3 holds the left and the middle byte, the one at j the
        // middle and the right.
        __m512i v[9];
        const uint8_t* rows[3] = {pBelow, pAt, pAbove};
        for (int r = 0; r < 3; ++r) {
            const __m512i l = GatherDwords(rows[r] - 3, idx);
            v[r] = _mm512_and_si512(l, vLow);
            v[3 + r] = _mm512_srli_epi32(l, 24);
            v[6 + r] = _mm512_srli_epi32(GatherDwords(rows[r], idx), 24);
        }
        auto sum = [&](auto half) {
            // The soft sum's order: column by column, each below, at, above.
            __m512d acc = _mm512_mul_pd(half(v[0]), vdWeight);
            for (int e = 1; e < 9; ++e)
                acc = _mm512_add_pd(acc, _mm512_mul_pd(half(v[e]), vdWeight));
            return acc;
        };
        StoreTies(pOut, pList + i, sum([](__m512i w) { return LowDoubles(w); }),
                  sum([](__m512i w) { return HighDoubles(w); }), nTies - i < 16 ? nTies - i : 16);
    }
}

#elif defined(__AVX2__)
// Ties in vector lanes on AVX2 as well, with what it has: the integer pass flags ties in a
// byte row; a table turns each 8 flags into their lane numbers, so the list is made without
// a branch per tie; the fix gathers 8 ties' bytes at a time and runs the double sequence in
// two halves of 4 lanes.
constexpr bool kVectorTies = true;

struct TieLaneTable {
    uint64_t lanes[256];  // the set bits' positions of each byte value, one a byte
    uint8_t count[256];
};

constexpr TieLaneTable MakeTieLaneTable()
{
    TieLaneTable table{};
    for (int v = 0; v < 256; ++v) {
        int k = 0;
        for (int bit = 0; bit < 8; ++bit)
            if (v & (1 << bit))
                table.lanes[v] |= static_cast<uint64_t>(bit) << (8 * k++);
        table.count[v] = static_cast<uint8_t>(k);
    }
    return table;
}
inline constexpr TieLaneTable kTieLanes = MakeTieLaneTable();

// SharpShortRow written out for AVX2, 32 lanes a block in two halves of 16-bit lanes; the
// last lanes of a strip go to SharpShortRow.
inline void SharpShortRowAvx2(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                              const uint8_t* __restrict pAbove, uint8_t* __restrict pOut,
                              uint8_t* __restrict pTie, size_t nCount, ShortSharp w)
{
    const __m256i vCentre = _mm256_set1_epi16(w.nCentre), vEdge = _mm256_set1_epi16(w.nEdge);
    const __m256i vMagic = _mm256_set1_epi16(static_cast<short>(w.nMagic));
    const __m256i vDivisor = _mm256_set1_epi16(static_cast<short>(w.nDivisor));
    const __m128i vShift = _mm_cvtsi32_si128(w.nShift);
    const __m256i vOne = _mm256_set1_epi16(1), v254 = _mm256_set1_epi16(254);
    size_t n = 0;
    for (; n + 32 <= nCount; n += 32) {
        __m256i q[2], tie[2];
        for (int h = 0; h < 2; ++h) {
            auto load = [&](const uint8_t* p) {
                return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n + 16 * h)));
            };
            const __m256i x = load(pAt);
            const __m256i s4 = _mm256_add_epi16(_mm256_add_epi16(load(pAt - 3), load(pBelow)),
                                                _mm256_add_epi16(load(pAbove), load(pAt + 3)));
            // A negative T / g gives the byte 0, as 0 does.
            const __m256i t = _mm256_max_epi16(
                _mm256_add_epi16(_mm256_mullo_epi16(x, vCentre), _mm256_mullo_epi16(s4, vEdge)), _mm256_setzero_si256());
            q[h] = _mm256_srl_epi16(_mm256_mulhi_epu16(t, vMagic), vShift);
            const __m256i qLess = _mm256_sub_epi16(q[h], vOne);  // q in 1..255: q - 1 <= 254 unsigned
            const __m256i inRange = _mm256_cmpeq_epi16(_mm256_min_epu16(qLess, v254), qLess);
            tie[h] = _mm256_and_si256(inRange, _mm256_cmpeq_epi16(t, _mm256_mullo_epi16(q[h], vDivisor)));
        }
        // The packs work within 128-bit parts: the quadword swap puts the lanes back in order.
        // q is held to 255 by the unsigned pack; the flags are 0 or -1 words, then 0 or 1 bytes.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + n),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(q[0], q[1]), 0xD8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pTie + n),
                            _mm256_and_si256(_mm256_permute4x64_epi64(_mm256_packs_epi16(tie[0], tie[1]), 0xD8),
                                             _mm256_set1_epi8(1)));
    }
    SharpShortRow(pBelow + n, pAt + n, pAbove + n, pOut + n, pTie + n, nCount - n, w);
}

// SoftIntRow written out for AVX2 in the same way, the last lanes to SoftIntRow; pColumns has
// room for nCount + 6 + 16.
inline void SoftIntRowAvx2(const uint8_t* __restrict pBelow, const uint8_t* __restrict pAt,
                           const uint8_t* __restrict pAbove, uint8_t* __restrict pOut,
                           uint8_t* __restrict pTie, uint16_t* __restrict pColumns, size_t nCount)
{
    // pColumns[n] is the column sum at byte n - 3.
    size_t n = 0;
    for (; n + 16 <= nCount + 6; n += 16) {
        auto load = [&](const uint8_t* p) {
            return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + n - 3)));
        };
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pColumns + n),
                            _mm256_add_epi16(_mm256_add_epi16(load(pBelow), load(pAt)), load(pAbove)));
    }
    for (; n < nCount + 6; ++n)
        pColumns[n] = static_cast<uint16_t>(pBelow[n - 3] + pAt[n - 3] + pAbove[n - 3]);
    const __m256i v11 = _mm256_set1_epi16(11), v5243 = _mm256_set1_epi16(5243), v100 = _mm256_set1_epi16(100);
    n = 0;
    for (; n + 32 <= nCount; n += 32) {
        __m256i q[2], tie[2];
        for (int h = 0; h < 2; ++h) {
            auto load = [&](size_t o) {
                return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pColumns + n + 16 * h + o));
            };
            const __m256i x = _mm256_mullo_epi16(_mm256_add_epi16(_mm256_add_epi16(load(0), load(3)), load(6)), v11);
            // floor(x / 100) = (x × 5243) >> 19 for x < 43690; here x <= 25245.
            q[h] = _mm256_srli_epi16(_mm256_mulhi_epu16(x, v5243), 3);
            tie[h] = _mm256_andnot_si256(_mm256_cmpeq_epi16(x, _mm256_setzero_si256()),
                                         _mm256_cmpeq_epi16(x, _mm256_mullo_epi16(q[h], v100)));
        }
        // The packs work within 128-bit parts: the quadword swap puts the lanes back in order.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pOut + n),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(q[0], q[1]), 0xD8));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(pTie + n),
                            _mm256_and_si256(_mm256_permute4x64_epi64(_mm256_packs_epi16(tie[0], tie[1]), 0xD8),
                                             _mm256_set1_epi8(1)));
    }
    // The last lanes: their columns made again, the same.
    SoftIntRow(pBelow + n, pAt + n, pAbove + n, pOut + n, pTie + n, pColumns + n, nCount - n);
}

// The flagged lanes of pTie (bytes 0 or 1) into pList, which has room for nCount + 8;
// returns their count.
inline size_t ListFlaggedLanes(const uint8_t* __restrict pTie, size_t nCount, int32_t* __restrict pList)
{
    size_t nTies = 0, n = 0;
    for (; n + 32 <= nCount; n += 32) {
        const __m256i flags = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(pTie + n));
        const uint32_t m = ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(flags, _mm256_setzero_si256())));
        for (int k = 0; k < 4; ++k) {
            const uint32_t v = (m >> (8 * k)) & 0xFFu;
            const __m256i lanes = _mm256_cvtepu8_epi32(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(&kTieLanes.lanes[v])));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(pList + nTies),
                                _mm256_add_epi32(lanes, _mm256_set1_epi32(static_cast<int>(n) + 8 * k)));
            nTies += kTieLanes.count[v];
        }
    }
    for (; n < nCount; ++n) {
        pList[nTies] = static_cast<int32_t>(n);
        nTies += pTie[n];
    }
    return nTies;
}

// The dword at p + idx for each of 8 lanes (see GatherDwords above).
inline __m256i GatherDwords8(const uint8_t* p, __m256i idx)
{
    return _mm256_i32gather_epi32(reinterpret_cast<const int*>(p), idx, 1);
}

// The list's entries i .. i + 7, the lanes past nTies pointing at lane 0 (a readable byte).
inline __m256i ListedLanes(const int32_t* pList, size_t i, size_t nTies)
{
    const size_t nHere = nTies - i < 8 ? nTies - i : 8;
    const __m256i live = _mm256_cmpgt_epi32(_mm256_set1_epi32(static_cast<int>(nHere)),
                                            _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    return _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(pList + i)), live);
}

// Stores the bytes of 8 double sums (lo: lanes 0..3, hi: 4..7) at the list's entries.
inline void StoreTies8(uint8_t* pOut, const int32_t* pIdx, __m256d lo, __m256d hi, size_t nCount)
{
    // Ties are k in 1..255 and the double sum lies within 1e-5 of k: truncation alone.
    alignas(32) int32_t q[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(q), _mm256_cvttpd_epi32(lo));
    _mm_store_si128(reinterpret_cast<__m128i*>(q + 4), _mm256_cvttpd_epi32(hi));
    for (size_t t = 0; t < nCount; ++t)
        pOut[pIdx[t]] = static_cast<uint8_t>(q[t]);
}

inline __m256d LowDoubles8(__m256i v)
{
    return _mm256_cvtepi32_pd(_mm256_castsi256_si128(v));
}

inline __m256d HighDoubles8(__m256i v)
{
    return _mm256_cvtepi32_pd(_mm256_extracti128_si256(v, 1));
}

inline void FixSharpTies(const uint8_t* pBelow, const uint8_t* pAt, const uint8_t* pAbove, uint8_t* pOut,
                         const int32_t* pList, size_t nTies, double dCentre, double dEdge)
{
    const __m256d vdCentre = _mm256_set1_pd(dCentre), vdEdge = _mm256_set1_pd(dEdge);
    const __m256i vLow = _mm256_set1_epi32(0xFF);
    for (size_t i = 0; i < nTies; i += 8) {
        const __m256i idx = ListedLanes(pList, i, nTies);
        const __m256i atLeft = GatherDwords8(pAt - 3, idx);
        const __m256i left = _mm256_and_si256(atLeft, vLow);
        const __m256i centre = _mm256_srli_epi32(atLeft, 24);
        const __m256i right = _mm256_srli_epi32(GatherDwords8(pAt, idx), 24);
        const __m256i below = _mm256_srli_epi32(GatherDwords8(pBelow - 3, idx), 24);
        const __m256i above = _mm256_srli_epi32(GatherDwords8(pAbove - 3, idx), 24);
        auto sum = [&](auto half) {
            // The sharp sum's order: left, below, centre, above, right.
            __m256d acc = _mm256_mul_pd(half(left), vdEdge);
            acc = _mm256_add_pd(acc, _mm256_mul_pd(half(below), vdEdge));
            acc = _mm256_add_pd(acc, _mm256_mul_pd(half(centre), vdCentre));
            acc = _mm256_add_pd(acc, _mm256_mul_pd(half(above), vdEdge));
            return _mm256_add_pd(acc, _mm256_mul_pd(half(right), vdEdge));
        };
        StoreTies8(pOut, pList + i, sum([](__m256i v) { return LowDoubles8(v); }),
                   sum([](__m256i v) { return HighDoubles8(v); }), nTies - i < 8 ? nTies - i : 8);
    }
}

inline void FixSoftTies(const uint8_t* pBelow, const uint8_t* pAt, const uint8_t* pAbove, uint8_t* pOut,
                        const int32_t* pList, size_t nTies, double dWeight)
{
    const __m256d vdWeight = _mm256_set1_pd(dWeight);
    const __m256i vLow = _mm256_set1_epi32(0xFF);
    for (size_t i = 0; i < nTies; i += 8) {
        const __m256i idx = ListedLanes(pList, i, nTies);
        __m256i v[9];
        const uint8_t* rows[3] = {pBelow, pAt, pAbove};
        for (int r = 0; r < 3; ++r) {
            const __m256i l = GatherDwords8(rows[r] - 3, idx);
            v[r] = _mm256_and_si256(l, vLow);
            v[3 + r] = _mm256_srli_epi32(l, 24);
            v[6 + r] = _mm256_srli_epi32(GatherDwords8(rows[r], idx), 24);
        }
        auto sum = [&](auto half) {
            // The soft sum's order: column by column, each below, at, above.
            __m256d acc = _mm256_mul_pd(half(v[0]), vdWeight);
            for (int e = 1; e < 9; ++e)
                acc = _mm256_add_pd(acc, _mm256_mul_pd(half(v[e]), vdWeight));
            return acc;
        };
        StoreTies8(pOut, pList + i, sum([](__m256i w) { return LowDoubles8(w); }),
                   sum([](__m256i w) { return HighDoubles8(w); }), nTies - i < 8 ? nTies - i : 8);
    }
}
#else
constexpr bool kVectorTies = false;
#endif

// bDenseTies: flat areas tie often (see Convolve3x3Rows), which pays for listing the ties
// in vector lanes on AVX2; rare ties are cheaper one by one.
template <bool kFlagTies>
void SharpIntRows(const uint8_t* pSrc, uint8_t* pDst, int nHeight, size_t nStride, size_t nEnd,
                  int nCentre, int nEdge, double dCentre, double dEdge, [[maybe_unused]] bool bDenseTies)
{
    alignas(64) uint8_t tie[kTieStrip];
#if defined(__AVX512F__) && defined(__AVX512BW__)
    alignas(64) uint32_t mask[kTieBlocks];
    const bool bPairs = nCentre >= -32768 && nCentre <= 32767 && nEdge >= -32768 && nEdge <= 32767;
    const WideSharpLanes wideLanes(nCentre, nEdge);
#elif defined(__AVX2__)
    alignas(64) int32_t list[kTieStrip + 8];
#endif
    ShortSharp shortWeights{};
    const bool bShort = ShortSharpFor(nCentre, nEdge, shortWeights);
#if defined(__AVX512F__) && defined(__AVX512BW__)
    const ShortSharpLanes shortLanes(shortWeights);
#endif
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
#if defined(__AVX512F__) && defined(__AVX512BW__)
            // vpmaddwd takes the weights as 16-bit numbers (depths 0..100: up to 3500).
            if (kFlagTies && bShort) {
                SharpStripVector(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, mask, nCount,
                                 shortLanes, dCentre, dEdge);
                continue;
            }
            if (kFlagTies && bPairs) {
                SharpStripVector(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, mask, nCount,
                                 wideLanes, dCentre, dEdge);
                continue;
            }
#endif
            if (bShort)
#if !(defined(__AVX512F__) && defined(__AVX512BW__)) && defined(__AVX2__)
                SharpShortRowAvx2(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, tie, nCount, shortWeights);
#else
                SharpShortRow(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, tie, nCount, shortWeights);
#endif
            else
                SharpIntRow<kFlagTies>(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, tie, nCount,
                                       static_cast<float>(nCentre), static_cast<float>(nEdge));
#if !(defined(__AVX512F__) && defined(__AVX512BW__)) && defined(__AVX2__)
            if (kFlagTies && bDenseTies) {
                const size_t nTies = ListFlaggedLanes(tie, nCount, list);
                FixSharpTies(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, list, nTies, dCentre, dEdge);
                continue;
            }
#endif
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
    alignas(64) uint16_t columns[kTieStrip + 6 + 32];
#if defined(__AVX512F__) && defined(__AVX512BW__)
    alignas(64) uint32_t mask[kTieBlocks];
    alignas(64) int32_t list[kTieStrip + 16];
#elif defined(__AVX2__)
    alignas(64) int32_t list[kTieStrip + 8];
#endif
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
#if defined(__AVX512F__) && defined(__AVX512BW__)
            SoftStripVector(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, columns, mask, list, nCount, dWeight);
            continue;
#endif
#if !(defined(__AVX512F__) && defined(__AVX512BW__)) && defined(__AVX2__)
            SoftIntRowAvx2(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, tie, columns, nCount);
            FixSoftTies(pBelow + j0, pAt + j0, pAbove + j0, pOut + j0, list, ListFlaggedLanes(tie, nCount, list),
                        dWeight);
            continue;
#endif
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
            SharpIntRows<false>(pSrc, pDst, nHeight, nStride, nEnd, nCentre, nEdge, k[4], k[1], false);
            return;
        }
        // Without the vector fix (SSE2) a tie costs a scalar double sum and a mispredicted
        // branch, some 15 times a lane of the integer path. On a flat area T is (C + 4 E) × p,
        // a multiple of 1000 for one level in 1000 / gcd(C + 4 E, 1000): photos are mostly
        // such areas, so past one tie in 50 the double path is the faster one there, unless
        // the weights are short (ShortSharpFor): that integer pass is cheap enough to pay down
        // to one tie in 20 (depth 50: 90 against 123 ms; depth 0, one in 5: 129 against 124).
        // The vector fixes measured three times as fast as the double path at depth 50 on
        // AVX-512 and on AVX2; on AVX2 rarer ties are still fixed one by one, which measured a
        // tenth faster than listing them at depth 37.
        const int nTieSpacing = TieSpacing(nCentre + 4 * nEdge);
        const bool bDenseTies = nTieSpacing < 50;
        ShortSharp shortWeights{};
        if (kVectorTies || !bDenseTies || (nTieSpacing >= 20 && ShortSharpFor(nCentre, nEdge, shortWeights))) {
            SharpIntRows<true>(pSrc, pDst, nHeight, nStride, nEnd, nCentre, nEdge, k[4], k[1], bDenseTies);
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
