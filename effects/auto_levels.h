#pragma once

#include <cstdint>

namespace fx {

void AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight);

}  // namespace fx
