#pragma once

#include <cstdint>

namespace fx {

struct HsvPixel {
    int nHue = 0;
    int nSat = 0;
    int nVal = 0;
};

// Turns the hue by nHueDegrees and scales saturation and value by the percent changes.
// Returns the adjusted hue, saturation and value of the last pixel visited.
HsvPixel AdjustHsv(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                   int nHueDegrees, int nSaturation, int nValue);

}  // namespace fx
