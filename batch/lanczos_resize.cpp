#include "batch/lanczos_resize.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "picture/dib_layout.h"

namespace {

constexpr int kWeightBits = 14;
constexpr int kOne = 1 << kWeightBits;
// The vertical pass keeps 6 bits below the byte: its rounding stays far below the final one,
// and values between -0.3 and 1.3 × 255 still fit 16 bits.
constexpr int kMidShift = 8;
constexpr int kOutShift = 2 * kWeightBits - kMidShift;
constexpr double kPi = 3.14159265358979323846;

// sin(πx) from + − × ÷ alone: libm's sin may differ in its last bit between machines, and
// a weight on a rounding edge would then differ too.
double SinPi(double x)
{
    const double n = std::nearbyint(x);
    const double u = kPi * (x - n);  // |u| ≤ π/2; x − n is exact
    const double u2 = u * u;
    // Taylor terms to u^25, nested from the last (error below 1e-20 on this range); the
    // factors are rounded once, by the compiler.
    static constexpr auto kFactors = [] {
        std::array<double, 13> factors{};
        for (int k = 1; k <= 12; ++k)
            factors[size_t(k)] = 1.0 / double((2 * k) * (2 * k + 1));
        return factors;
    }();
    double dSum = 1;
    for (int k = 12; k >= 1; --k)
        dSum = 1 - dSum * u2 * kFactors[size_t(k)];
    const double dSin = u * dSum;
    return std::fmod(n, 2.0) != 0 ? -dSin : dSin;
}

double Lanczos3(double x)
{
    if (x == 0)
        return 1;
    if (x <= -3 || x >= 3)
        return 0;
    return 3 * SinPi(x) * SinPi(x / 3) / (kPi * kPi * x * x);
}

// For each output pixel along one axis: the first source pixel it reads and nTaps weights
// that add up to kOne. Padding weights are zero, so every pixel reads the same count.
struct AxisWeights {
    int nTaps = 0;
    std::vector<int> first;
    std::vector<int16_t> weights;
};

// dScale: source pixels per output pixel (at least 1). Source pixels beyond the edges
// repeat the edge pixel, so their weights fold onto it.
AxisWeights Weights(int nIn, int nOut, double dScale)
{
    const double dSupport = 3 * dScale;
    const size_t nOutputs = static_cast<size_t>(nOut);
    std::vector<int> lo(nOutputs), hi(nOutputs);
    std::vector<std::vector<int32_t>> quantised(nOutputs);
    std::vector<double> w;
    AxisWeights axis;
    for (int o = 0; o < nOut; ++o) {
        const double dCentre = (o + 0.5) * dScale - 0.5;
        const int nFirst = static_cast<int>(std::ceil(dCentre - dSupport));
        const int nLast = static_cast<int>(std::floor(dCentre + dSupport));
        const int a = std::max(nFirst, 0), b = std::min(nLast, nIn - 1);
        w.assign(size_t(b - a + 1), 0.0);
        double dTotal = 0;
        for (int i = nFirst; i <= nLast; ++i) {
            const double v = Lanczos3((i - dCentre) / dScale);
            w[size_t(std::clamp(i, a, b) - a)] += v;
            dTotal += v;
        }
        std::vector<int32_t>& q = quantised[size_t(o)];
        q.resize(w.size());
        int32_t nSum = 0;
        size_t nLargest = 0;
        for (size_t j = 0; j < w.size(); ++j) {
            q[j] = static_cast<int32_t>(std::lround(w[j] / dTotal * kOne));
            nSum += q[j];
            if (q[j] > q[nLargest])
                nLargest = j;
        }
        q[nLargest] += kOne - nSum;  // the rounding's remainder, where it matters least
        // Zero weights at the ends read nothing: an unreduced axis becomes a single tap.
        size_t nStart = 0, nEnd = q.size();
        while (q[nStart] == 0)
            ++nStart;
        while (q[nEnd - 1] == 0)
            --nEnd;
        q.assign(q.begin() + std::ptrdiff_t(nStart), q.begin() + std::ptrdiff_t(nEnd));
        lo[size_t(o)] = a + static_cast<int>(nStart);
        hi[size_t(o)] = a + static_cast<int>(nEnd) - 1;
        axis.nTaps = std::max(axis.nTaps, hi[size_t(o)] - lo[size_t(o)] + 1);
    }
    axis.first.resize(size_t(nOut));
    axis.weights.assign(size_t(nOut) * size_t(axis.nTaps), 0);
    for (int o = 0; o < nOut; ++o) {
        // Shifted left at the far edge so that all nTaps pixels exist.
        const int nFirst = std::min(lo[size_t(o)], nIn - axis.nTaps);
        axis.first[size_t(o)] = nFirst;
        const std::vector<int32_t>& q = quantised[size_t(o)];
        for (size_t j = 0; j < q.size(); ++j)
            axis.weights[size_t(o) * size_t(axis.nTaps) + size_t(lo[size_t(o)] - nFirst) + j] = static_cast<int16_t>(q[j]);
    }
    return axis;
}

// Rows of bytes read top-down, whichever way they lie in memory.
struct Plane {
    const uint8_t* pTop = nullptr;
    std::ptrdiff_t nStep = 0;
    int nWidth = 0;
    int nHeight = 0;
    const uint8_t* Row(int y) const { return pTop + std::ptrdiff_t(y) * nStep; }
};

// Whole boxes of kx × ky pixels averaged and rounded; the last ones along each axis hold
// what is left.
std::vector<uint8_t> BoxShrink(const Plane& source, int kx, int ky, Plane* pShrunk)
{
    const int nWidth = (source.nWidth + kx - 1) / kx, nHeight = (source.nHeight + ky - 1) / ky;
    const size_t nValues = size_t(source.nWidth) * 3;
    std::vector<uint8_t> bytes(size_t(nWidth) * size_t(nHeight) * 3);
    std::vector<uint32_t> columns(nValues);
    for (int y = 0; y < nHeight; ++y) {
        std::fill(columns.begin(), columns.end(), 0);
        const int nRows = std::min(ky, source.nHeight - y * ky);
        for (int r = 0; r < nRows; ++r) {
            const uint8_t* pRow = source.Row(y * ky + r);
            for (size_t i = 0; i < nValues; ++i)
                columns[i] += pRow[i];
        }
        uint8_t* pOut = bytes.data() + size_t(y) * size_t(nWidth) * 3;
        for (int x = 0; x < nWidth; ++x) {
            const int nColumns = std::min(kx, source.nWidth - x * kx);
            const uint32_t nCount = uint32_t(nColumns) * uint32_t(nRows);
            const uint32_t* p = columns.data() + size_t(x) * size_t(kx) * 3;
            for (int c = 0; c < 3; ++c) {
                uint32_t nSum = 0;
                for (int i = 0; i < nColumns; ++i)
                    nSum += p[size_t(i) * 3 + size_t(c)];
                pOut[size_t(x) * 3 + size_t(c)] = static_cast<uint8_t>((nSum + nCount / 2) / nCount);
            }
        }
    }
    *pShrunk = {bytes.data(), std::ptrdiff_t(nWidth) * 3, nWidth, nHeight};
    return bytes;
}

// Two weights side by side in 32 bits, the first in the low half: the operand of a
// pairwise multiply-add.
int32_t WeightPair(int16_t nFirst, int16_t nSecond)
{
    return static_cast<int32_t>(uint32_t(uint16_t(nFirst)) | uint32_t(uint16_t(nSecond)) << 16);
}

// One output row's vertical sums of values [nBegin, nEnd) over whole source rows, kept with
// kMidShift spare bits. Chunks keep the sums in the first-level cache; the inner loops
// vectorise. Without SSE2 it does every value; with it, the last few.
void VerticalRowPlain(const Plane& source, int nFirst, const int16_t* pWeights, int nTaps, size_t nBegin, size_t nEnd,
                      int16_t* pMid)
{
    constexpr size_t kChunk = 1024;
    int32_t sums[kChunk];
    for (size_t nStart = nBegin; nStart < nEnd; nStart += kChunk) {
        const size_t n = std::min(kChunk, nEnd - nStart);
        std::fill(sums, sums + n, 1 << (kMidShift - 1));
        for (int k = 0; k < nTaps; ++k) {
            const int32_t w = pWeights[k];
            const uint8_t* pRow = source.Row(nFirst + k) + nStart;
            for (size_t i = 0; i < n; ++i)
                sums[i] += w * int32_t(int16_t(pRow[i]));
        }
        for (size_t i = 0; i < n; ++i)
            pMid[nStart + i] = static_cast<int16_t>(sums[i] >> kMidShift);
    }
}

#if defined(__SSE2__)
// Sixteen values at a time, two source rows per multiply-add, the sums in registers: the
// same integers as the plain loop, in a third of the instructions.
void VerticalRow(const Plane& source, int nFirst, const int16_t* pWeights, int nTaps, int16_t* pMid)
{
    const size_t nValues = size_t(source.nWidth) * 3, nWhole = nValues & ~size_t(15);
    const int nPairs = (nTaps + 1) / 2;
    // The filter's reduction stays at most 4 (boxes do the rest): at most 13 pairs.
    constexpr int kMaxPairs = 16;
    if (nPairs > kMaxPairs)
        return VerticalRowPlain(source, nFirst, pWeights, nTaps, 0, nValues, pMid);
    const uint8_t* rows[2 * kMaxPairs];
    __m128i weights[kMaxPairs];
    for (int p = 0; p < nPairs; ++p) {
        const int k = 2 * p, k2 = std::min(k + 1, nTaps - 1);  // an odd last tap pairs with 0
        rows[k] = source.Row(nFirst + k);
        rows[k + 1] = source.Row(nFirst + k2);
        weights[p] = _mm_set1_epi32(WeightPair(pWeights[k], k2 == k ? int16_t(0) : pWeights[k2]));
    }
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi32(1 << (kMidShift - 1));
    for (size_t i = 0; i < nWhole; i += 16) {
        __m128i s0 = half, s1 = half, s2 = half, s3 = half;
        for (int p = 0; p < nPairs; ++p) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p] + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[2 * p + 1] + i));
            const __m128i lo = _mm_unpacklo_epi8(a, b), hi = _mm_unpackhi_epi8(a, b);  // a0 b0 a1 b1 …
            const __m128i w = weights[p];
            s0 = _mm_add_epi32(s0, _mm_madd_epi16(_mm_unpacklo_epi8(lo, zero), w));
            s1 = _mm_add_epi32(s1, _mm_madd_epi16(_mm_unpackhi_epi8(lo, zero), w));
            s2 = _mm_add_epi32(s2, _mm_madd_epi16(_mm_unpacklo_epi8(hi, zero), w));
            s3 = _mm_add_epi32(s3, _mm_madd_epi16(_mm_unpackhi_epi8(hi, zero), w));
        }
        // The sums fit 16 bits, so the saturating pack only narrows.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pMid + i),
                         _mm_packs_epi32(_mm_srai_epi32(s0, kMidShift), _mm_srai_epi32(s1, kMidShift)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pMid + i + 8),
                         _mm_packs_epi32(_mm_srai_epi32(s2, kMidShift), _mm_srai_epi32(s3, kMidShift)));
    }
    VerticalRowPlain(source, nFirst, pWeights, nTaps, nWhole, nValues, pMid);
}

// Per output pixel, two taps per multiply-add: pixels k and k + 1 interleaved as
// b0 b1 g0 g1 r0 r1 (and a fourth lane ignored). pMid has 8 spare values at its end.
void HorizontalRow(const int16_t* pMid, const AxisWeights& columns, const std::vector<int32_t>& pairs, int nOutWidth,
                   uint8_t* pOut)
{
    const int nPairs = (columns.nTaps + 1) / 2;
    const int32_t* pPair = pairs.data();  // each pair 4 times: a whole vector
    const __m128i half = _mm_set1_epi32(1 << (kOutShift - 1)), zero = _mm_setzero_si128();
    for (int o = 0; o < nOutWidth; ++o, pOut += 3) {
        const int16_t* p = pMid + size_t(columns.first[size_t(o)]) * 3;
        __m128i sum = half;
        for (int k = 0; k < nPairs; ++k, p += 6, pPair += 4) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pPair));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(x, _mm_srli_si128(x, 6)), w));
        }
        // Shifted, then saturated to 16 bits and to bytes: the clamp to 0…255.
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(_mm_srai_epi32(sum, kOutShift), zero), zero);
        const uint32_t nPixel = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
        // One store of 4 bytes, the fourth overwritten by the next pixel; the last pixel
        // stops at its own 3, since the row may end there.
        std::memcpy(pOut, &nPixel, o + 1 < nOutWidth ? 4 : 3);
    }
}
#else
void VerticalRow(const Plane& source, int nFirst, const int16_t* pWeights, int nTaps, int16_t* pMid)
{
    VerticalRowPlain(source, nFirst, pWeights, nTaps, 0, size_t(source.nWidth) * 3, pMid);
}

uint8_t ToByte(int32_t nSum)
{
    const int32_t v = nSum >> kOutShift;
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Three channels summed side by side: independent chains the processor overlaps.
void HorizontalRow(const int16_t* pMid, const AxisWeights& columns, const std::vector<int32_t>&, int nOutWidth,
                   uint8_t* pOut)
{
    const int nTaps = columns.nTaps;
    const int16_t* pWeight = columns.weights.data();
    for (int o = 0; o < nOutWidth; ++o, pWeight += nTaps, pOut += 3) {
        const int16_t* p = pMid + size_t(columns.first[size_t(o)]) * 3;
        int32_t b = 1 << (kOutShift - 1), g = b, r = b;
        for (int k = 0; k < nTaps; ++k, p += 3) {
            const int32_t w = pWeight[k];
            b += w * p[0];
            g += w * p[1];
            r += w * p[2];
        }
        pOut[0] = ToByte(b);
        pOut[1] = ToByte(g);
        pOut[2] = ToByte(r);
    }
}
#endif

// The horizontal weights two by two, an odd last one paired with 0; with SSE2 each pair
// repeated in the 4 lanes it is used in.
std::vector<int32_t> WeightPairs(const AxisWeights& axis)
{
    const size_t nTaps = size_t(axis.nTaps), nPairs = (nTaps + 1) / 2;
    std::vector<int32_t> pairs;
#if defined(__SSE2__)
    constexpr size_t kLanes = 4;
#else
    constexpr size_t kLanes = 1;
#endif
    pairs.reserve(axis.first.size() * nPairs * kLanes);
    for (size_t o = 0; o < axis.first.size(); ++o) {
        const int16_t* w = axis.weights.data() + o * nTaps;
        for (size_t k = 0; k < nTaps; k += 2)
            pairs.insert(pairs.end(), kLanes, WeightPair(w[k], k + 1 < nTaps ? w[k + 1] : int16_t(0)));
    }
    return pairs;
}

}  // namespace

int LanczosBoxShrink(int nIn, int nOut)
{
    return nOut > 0 ? std::max(1, nIn / (3 * nOut)) : 1;
}

std::unique_ptr<DibImage> ReduceByLanczos(const DibImage& source, int nOutWidth, int nOutHeight)
{
    const int nWidth = source.Width(), nHeight = source.Height();
    if (nOutWidth < 1 || nOutHeight < 1 || nOutWidth > nWidth || nOutHeight > nHeight)
        return nullptr;
    try {
        std::unique_ptr<DibImage> pOut = DibImage::CreateForOverwrite(nOutWidth, nOutHeight);
        if (!pOut)
            return nullptr;
        Plane plane{DibRow(source.Bits(), source.Stride(), nHeight - 1), -std::ptrdiff_t(source.Stride()), nWidth, nHeight};
        const int kx = LanczosBoxShrink(nWidth, nOutWidth), ky = LanczosBoxShrink(nHeight, nOutHeight);
        std::vector<uint8_t> shrunk;
        if (kx > 1 || ky > 1)
            shrunk = BoxShrink(plane, kx, ky, &plane);
        // Scales from the original sizes: box and filter together put every centre exactly.
        const AxisWeights columns = Weights(plane.nWidth, nOutWidth, double(nWidth) / (double(kx) * nOutWidth));
        const AxisWeights rows = Weights(plane.nHeight, nOutHeight, double(nHeight) / (double(ky) * nOutHeight));
        const std::vector<int32_t> pairs = WeightPairs(columns);
        std::vector<int16_t> mid(size_t(plane.nWidth) * 3 + 8);  // 8 spare for whole-vector reads
        for (int y = 0; y < nOutHeight; ++y) {
            VerticalRow(plane, rows.first[size_t(y)], rows.weights.data() + size_t(y) * size_t(rows.nTaps), rows.nTaps,
                        mid.data());
            HorizontalRow(mid.data(), columns, pairs, nOutWidth, DibRow(pOut->Bits(), pOut->Stride(), nOutHeight - 1 - y));
        }
        return pOut;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
