// Tables for the saturation effect's vector path, rebuilt on every call from the current
// settings. Every entry comes from the reference steps themselves (RgbToHsv, the scaling,
// the first steps of HsvToRgb), so the tables are exact by construction.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/adjust_hsv.h"

namespace fx {

struct HsvTables {
    // Index d × 256 + max, for a pixel's max − min (d) and max; only d <= max is filled:
    // scaled value | low << 8 | (scaled saturation × scaled value) << 16.
    std::unique_ptr<uint32_t[]> pLevels;
    // Index: the pixel's hue before the turn: ramp f | sector << 9 | channel choices.
    uint32_t hues[256];
};

// Which of value and mid each channel takes in the turned hue's sector (else low).
constexpr uint32_t kRedIsValue = 1u << 12, kRedIsMid = 1u << 13;
constexpr uint32_t kGreenIsValue = 1u << 14, kGreenIsMid = 1u << 15;
constexpr uint32_t kBlueIsValue = 1u << 16, kBlueIsMid = 1u << 17;
constexpr int kLevelsEntries = 256 * 256;

// False when the memory for the tables cannot be had (nothing is thrown).
bool BuildHsvTables(const HsvFactors& factors, HsvTables& tables);

}  // namespace fx
