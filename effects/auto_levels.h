// Auto correction: stretches each channel on its own so that its darkest interior value
// becomes 0 and its brightest 255, (c - lo) × 255 / (hi - lo). Only the interior is measured
// and written; the border stays black. A channel without spread falls back to lo 0 or hi 255.
#pragma once

#include <cstdint>

#include "effects/simd_isa.h"

namespace fx {

// The vector path of the active instruction set.
void AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);

// The vector path of one instruction set, which the CPU must support.
void AutoLevels(SimdIsa isa, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);

namespace reference {
// The plain two-pass loop.
void AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);
}  // namespace reference

}  // namespace fx
