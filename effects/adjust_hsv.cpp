/*
 * Adjusts hue, saturation and value of 24-bit pixels, either one by one through the colour model
 * or in rows through SIMD kernels fed by tables. Both paths start from HsvFactorsFor and share
 * TurnHue and ScaleChannel, so the tables hold the same rounding as the plain loop. The kernel
 * path builds its tables once per call, runs the rows in bands and then converts the last pixel
 * again for the return value. If the large level table cannot be allocated, the plain loop does
 * the whole picture.
 */
#include "effects/adjust_hsv.h"

#include <new>

#include "effects/colour_model.h"
#include "effects/hsv_tables.h"
#include "effects/effect_bands.h"
#include "effects/simd_kernels.h"
#include "picture/dib_layout.h"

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

int TurnHue(int nHue, double dShift)
{
    // Truncation before the wrap: -0.7 gives 0, -1.4 gives -1 and so 255.
    return static_cast<int>(nHue + dShift) & 255;
}

// Pixels are stored blue, green, red, hence the reversed indices. The adjusted HSV is returned
// beside the colour because callers report the last one.
HsvPixel AdjustPixel(const uint8_t* pPixel, const HsvFactors& factors, int& nRed, int& nGreen,
                     int& nBlue)
{
    HsvPixel hsv;
    RgbToHsv(pPixel[2], pPixel[1], pPixel[0], hsv.nHue, hsv.nSat, hsv.nVal);
    hsv.nHue = TurnHue(hsv.nHue, factors.dShift);
    hsv.nSat = ScaleChannel(hsv.nSat, factors.dSat);
    hsv.nVal = ScaleChannel(hsv.nVal, factors.dVal);
    HsvToRgb(hsv.nHue, hsv.nSat, hsv.nVal, nRed, nGreen, nBlue);
    return hsv;
}

}  // namespace

std::unique_ptr<uint32_t[]> BuildHsvLevels(const HsvFactors& factors)
{
    // A failed allocation comes back as null instead of an exception, which AdjustHsvWith uses to
    // fall back.
    std::unique_ptr<uint32_t[]> pLevels(new (std::nothrow) uint32_t[kHsvLevelsEntries]);
    if (!pLevels)
        return pLevels;
    for (int nMax = 0; nMax < 256; ++nMax) {
        // The spread between the largest and smallest channel cannot exceed the largest, so
        // entries with d above nMax are never filled and must not be read.
        for (int d = 0; d <= nMax; ++d) {
            int nHue, nSat, nVal;
            // Saturation and value depend only on the maximum and the spread, so one red-dominant
            // colour stands for all pixels sharing them; its hue is ignored.
            RgbToHsv(nMax, nMax - d, nMax - d, nHue, nSat, nVal);
            const int s = ScaleChannel(nSat, factors.dSat);
            const int v = ScaleChannel(nVal, factors.dVal);
            const int nLow = v - (s * v) / 255;
            // Value takes bits 0 to 7, low bits 8 to 15 and s * v the upper half, where its
            // maximum of 65025 still fits. With v = 200 and s = 128, low is 200 - 25600 / 255 =
            // 100.
            pLevels[d * 256 + nMax] = uint32_t(v) | uint32_t(nLow) << 8 | uint32_t(s * v) << 16;
        }
    }
    return pLevels;
}

void BuildHsvTables(const HsvFactors& factors, HsvTables& tables)
{
    // Kept for kernels that turn the hue themselves instead of reading turns.
    tables.dShift = factors.dShift;
    // The channel table of HsvToRgb, sector by sector.
    static constexpr uint32_t kChoices[6] = {
        kRedIsValue | kGreenIsMid, kRedIsMid | kGreenIsValue, kGreenIsValue | kBlueIsMid,
        kGreenIsMid | kBlueIsValue, kRedIsMid | kBlueIsValue, kRedIsValue | kBlueIsMid,
    };
    for (int nHue = 0; nHue < 256; ++nHue) {
        const int h = TurnHue(nHue, factors.dShift);
        const int i = (6 * h) / 256;
        // The ramp rises in even sectors and falls in odd ones. Hue 64 lies in sector 1: 384 - 512
        // = -128, negated to 128. Hue 128 reaches the maximum, 256, so f needs nine bits and the
        // sector starts at bit 9.
        int f = 6 * h - 512 * ((i + 1) / 2);
        if (i % 2 == 1)
            f = -f;
        tables.turns[nHue] = uint32_t(f) | uint32_t(i) << 9 | kChoices[i];
        tables.turnedRamps[nHue] = static_cast<uint16_t>(uint32_t(f) | uint32_t(i) << 9);
    }
    for (int n = 0; n < 256; ++n) {
        tables.scaledValue[n] = static_cast<uint16_t>(ScaleChannel(n, factors.dVal));
        tables.scaledSaturation[n] = static_cast<uint16_t>(ScaleChannel(n, factors.dSat));
    }
}

// The hue circle has 256 steps, so a degree is 256/360 of a step and 180 degrees become 128. A
// percent change of -100 gives factor 0, 100 gives 2.
HsvFactors HsvFactorsFor(int nHueDegrees, int nSaturation, int nValue)
{
    // Products with 0.01, not quotients by 100: Saturation 40 gives the double just above 1.4.
    return {nHueDegrees * 0.7111111111111111, (nSaturation + 100.0) * 0.01,
            (nValue + 100.0) * 0.01};
}

HsvPixel reference::AdjustHsv(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                              int nHueDegrees, int nSaturation, int nValue)
{
    const HsvFactors factors = HsvFactorsFor(nHueDegrees, nSaturation, nValue);
    const size_t nStride = DibStride(nWidth);
    // Stays all zero when the picture has no pixels.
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

namespace {

HsvPixel AdjustHsvWith(const SimdKernels& kernels, const uint8_t* pSrc, uint8_t* pDst, int nWidth,
                       int nHeight, int nHueDegrees, int nSaturation, int nValue)
{
    // Without this, the last-pixel address below would lie outside the picture.
    if (nHeight < 1 || nWidth < 1)
        return {};  // nothing to convert
    const HsvFactors factors = HsvFactorsFor(nHueDegrees, nSaturation, nValue);
    std::unique_ptr<uint32_t[]> pLevels;
    if (kernels.bHsvRowsReadLevels) {
        pLevels = BuildHsvLevels(factors);
        if (!pLevels)  // no memory for the table: the plain loop needs none
            return reference::AdjustHsv(pSrc, pDst, nWidth, nHeight, nHueDegrees, nSaturation, nValue);
    }
    HsvTables tables;
    BuildHsvTables(factors, tables);
    // The tables only borrow this pointer, so pLevels must outlive the band loop; it is null for
    // kernels that do not read levels.
    tables.pLevels = pLevels.get();
    const size_t nStride = DibStride(nWidth);
    ForEachPlainBand(pSrc, pDst, nHeight, nStride, [&](const uint8_t* pIn, uint8_t* pOut, int nRows) {
        kernels.pfnAdjustHsvRows(pIn, pOut, nWidth, nRows, nStride, tables);
    });
    // The engine keeps the last pixel's values; one more scalar conversion gives them.
    const uint8_t* pLast = DibRow(pSrc, nStride, nHeight - 1) + 3 * size_t(nWidth - 1);
    // pSrc is read after the bands have run, so it must still hold the original pixels.
    int nRed, nGreen, nBlue;
    return AdjustPixel(pLast, factors, nRed, nGreen, nBlue);
}

}  // namespace

HsvPixel AdjustHsv(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                   int nHueDegrees, int nSaturation, int nValue)
{
    return AdjustHsvWith(SimdKernelsFor(isa), pSrc, pDst, nWidth, nHeight, nHueDegrees, nSaturation,
                         nValue);
}

HsvPixel AdjustHsv(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nHueDegrees,
                   int nSaturation, int nValue)
{
    return AdjustHsvWith(ActiveSimdKernels(), pSrc, pDst, nWidth, nHeight, nHueDegrees, nSaturation,
                         nValue);
}

}  // namespace fx
