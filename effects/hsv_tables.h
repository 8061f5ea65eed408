// The table of the saturation effect's vector path, rebuilt on every call from the current
// settings. Every entry comes from the reference steps themselves (RgbToHsv, the scaling,
// the first steps of HsvToRgb), so the table is exact by construction.
#pragma once

#include <cstdint>
#include <memory>

#include "effects/adjust_hsv.h"

namespace fx {

// Index d × 256 + max, for a pixel's max − min (d) and max; only d <= max is filled:
// scaled value | low << 8 | (scaled saturation × scaled value) << 16.
constexpr int kHsvLevelsEntries = 256 * 256;

// Null when the memory cannot be had (nothing is thrown).
std::unique_ptr<uint32_t[]> BuildHsvLevels(const HsvFactors& factors);

// The choices of a turns entry: which of value and mid each channel takes in the turned
// hue's sector (else low).
constexpr uint32_t kRedIsValue = 1u << 12, kRedIsMid = 1u << 13;
constexpr uint32_t kGreenIsValue = 1u << 14, kGreenIsMid = 1u << 15;
constexpr uint32_t kBlueIsValue = 1u << 16, kBlueIsMid = 1u << 17;

// What one call's rows share. AVX-512 holds the three 16-bit tables in registers: its gathers
// cost more than the sums around them.
struct HsvTables {
    const uint32_t* pLevels = nullptr;  // kHsvLevelsEntries
    double dShift = 0.0;
    // Index: a pixel's hue before the turn: the turned hue's ramp f | sector << 9 | choices.
    // Used where per-lane shifts are missing (SSE2); AVX2 works it out in the lanes.
    uint32_t turns[256] = {};
    uint16_t turnedRamps[256] = {};        // the turns entries' ramp and sector alone
    uint16_t scaledValue[256] = {};        // by max
    uint16_t scaledSaturation[256] = {};   // by saturation
};

// All but pLevels, which only some sets read.
void BuildHsvTables(const HsvFactors& factors, HsvTables& tables);

}  // namespace fx
