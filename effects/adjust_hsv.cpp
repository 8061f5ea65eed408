#include "effects/adjust_hsv.h"

#include "effects/colour_model.h"
#include "effects/simd_kernels.h"
#include "engine/dib_layout.h"

namespace fx {

namespace {

// trunc(c × factor), at most 255. Taking the bounds before truncating changes nothing in
// range (255 < x < 256 truncates to 255 anyway) and keeps a huge stored setting from
// overflowing the int; a negative factor (a setting below -100) gives 0.
int ScaleChannel(int nChannel, double dFactor)
{
    const double x = nChannel * dFactor;
    if (x > 255.0)
        return 255;
    if (x < 0.0)
        return 0;
    return static_cast<int>(x);
}

HsvPixel AdjustPixel(const uint8_t* pPixel, const HsvFactors& factors, int& nRed, int& nGreen,
                     int& nBlue)
{
    HsvPixel hsv;
    RgbToHsv(pPixel[2], pPixel[1], pPixel[0], hsv.nHue, hsv.nSat, hsv.nVal);
    // Truncation before the wrap: -0.7 gives 0, -1.4 gives -1 and so 255.
    hsv.nHue = static_cast<int>(hsv.nHue + factors.dShift) & 255;
    hsv.nSat = ScaleChannel(hsv.nSat, factors.dSat);
    hsv.nVal = ScaleChannel(hsv.nVal, factors.dVal);
    HsvToRgb(hsv.nHue, hsv.nSat, hsv.nVal, nRed, nGreen, nBlue);
    return hsv;
}

}  // namespace

HsvFactors HsvFactorsFor(int nHueDegrees, int nSaturation, int nValue)
{
    // Products with 0.01, not quotients by 100: Saturation 40 gives the double just above 1.4.
    return {nHueDegrees * 0.7111111111111111, (nSaturation + 100.0) * 0.01,
            (nValue + 100.0) * 0.01};
}

HsvPixel AdjustHsvScalar(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                         int nHueDegrees, int nSaturation, int nValue)
{
    const HsvFactors factors = HsvFactorsFor(nHueDegrees, nSaturation, nValue);
    const size_t nStride = DibStride(nWidth);
    HsvPixel last;
    for (int i = 0; i < nHeight; ++i) {
        const uint8_t* pIn = DibRow(pSrc, nStride, i);
        uint8_t* pOut = DibRow(pDst, nStride, i);
        for (int x = 0; x < nWidth; ++x) {
            int nRed, nGreen, nBlue;
            last = AdjustPixel(pIn + 3 * size_t(x), factors, nRed, nGreen, nBlue);
            pOut[3 * size_t(x)] = static_cast<uint8_t>(nBlue);
            pOut[3 * size_t(x) + 1] = static_cast<uint8_t>(nGreen);
            pOut[3 * size_t(x) + 2] = static_cast<uint8_t>(nRed);
        }
    }
    return last;
}

HsvPixel AdjustHsvVector(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                         int nHueDegrees, int nSaturation, int nValue)
{
    if (nHeight < 1 || nWidth < 1)
        return {};  // nothing to convert
    const HsvFactors factors = HsvFactorsFor(nHueDegrees, nSaturation, nValue);
    switch (isa) {
    case SimdIsa::kAvx512: avx512::AdjustHsvRows(pSrc, pDst, nWidth, nHeight, factors); break;
    case SimdIsa::kAvx2: avx2::AdjustHsvRows(pSrc, pDst, nWidth, nHeight, factors); break;
    case SimdIsa::kBaseline: baseline::AdjustHsvRows(pSrc, pDst, nWidth, nHeight, factors); break;
    }
    // The engine keeps the last pixel's values; one more scalar conversion gives them.
    const uint8_t* pLast = DibRow(pSrc, DibStride(nWidth), nHeight - 1) + 3 * size_t(nWidth - 1);
    int nRed, nGreen, nBlue;
    return AdjustPixel(pLast, factors, nRed, nGreen, nBlue);
}

HsvPixel AdjustHsv(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nHueDegrees,
                   int nSaturation, int nValue)
{
    return AdjustHsvVector(BestSimdIsa(), pSrc, pDst, nWidth, nHeight, nHueDegrees, nSaturation,
                           nValue);
}

}  // namespace fx
