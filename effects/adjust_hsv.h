// Saturation effect: turns each pixel's hue by Hue degrees and scales its saturation and
// value by Saturation and Value percent (window ranges -180..180, -100..100, -100..100),
// through the program's own colour model. Every pixel is converted, the border included.
// Settings beyond the window's ranges scale into 0..255 rather than past it.
#pragma once

#include <cstdint>

#include "effects/simd_isa.h"

namespace fx {

struct HsvPixel {
    int nHue = 0;
    int nSat = 0;
    int nVal = 0;
};

// Once per call: hue steps to add, saturation and value factors.
struct HsvFactors {
    double dShift;
    double dSat;
    double dVal;
};
HsvFactors HsvFactorsFor(int nHueDegrees, int nSaturation, int nValue);

// Turns the hue by nHueDegrees and scales saturation and value by the percent changes,
// on the vector path of the active instruction set. Returns the adjusted hue, saturation
// and value of the last pixel visited.
HsvPixel AdjustHsv(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                   int nHueDegrees, int nSaturation, int nValue);

// The vector path of one instruction set, which the CPU must support.
HsvPixel AdjustHsv(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                   int nHueDegrees, int nSaturation, int nValue);

namespace reference {
// The plain per-pixel loop through RgbToHsv and HsvToRgb.
HsvPixel AdjustHsv(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                   int nHueDegrees, int nSaturation, int nValue);
}  // namespace reference

}  // namespace fx
