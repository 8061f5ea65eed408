// Auto correction: stretches each channel on its own so that its darkest interior value
// becomes 0 and its brightest 255, (c - lo) × 255 / (hi - lo). Only the interior is measured
// and written; the border stays black. A channel without spread falls back to lo 0 or hi 255.
#pragma once

#include <cstdint>

#include "effects/simd_isa.h"

namespace fx {

// The vector path of the active instruction set.
void AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);

// The stretch's limits per channel (blue, green, red), fallbacks applied: nMax > nMin.
struct AutoLevelsLimits {
    int nMin[3];
    int nMax[3];
};

// The whole interior's limits, only read; a picture without an interior gives 0..255.
AutoLevelsLimits AutoLevelsMeasure(const uint8_t* pSrc, int nWidth, int nHeight);

// Memory rows nFirst..nLast-1 of AutoLevels's result alone, from the limits of the whole picture
// pSrc; row i is written at pDstRows + (i - nFirst) × DibStride(nWidth). As in AutoLevels, only
// interior pixels are written, so a band may be made on any thread in any order.
void AutoLevelsRows(const AutoLevelsLimits& limits, const uint8_t* pSrc, uint8_t* pDstRows, int nWidth,
                    int nHeight, int nFirst, int nLast);

// The vector path of one instruction set, which the CPU must support.
void AutoLevels(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);

namespace reference {
// The plain two-pass loop.
void AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);
}  // namespace reference

}  // namespace fx
