// One pass of the current effect taken out of its engine: the values, kernels, table and
// generator it reads, so that its rows can be made on other threads while the engine goes on
// (the window takes new slider values meanwhile).
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "effects/effect_table.h"
#include "engine/random.h"

class DibImage;

struct PassCopy {
    const EffectParams* pEffect = nullptr;
    int values[kMaxEffectParams] = {};
    double sharpKernel[9] = {};
    double softKernel[9] = {};
    fx::HsvPixel start;  // the last pixel's values before the pass
    std::vector<int> randomTable;
    RandomGenerator random;  // where the draws stand when the pass starts

    // The effect over a view of rows, as the engine's ProcessRows makes it, drawing from a
    // generator of its own; the last pixel's values go to *pLast.
    void RunRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, fx::HsvPixel* pLast) const;
};

// The pass's whole result from source into work, a picture of the same size that is already
// black wherever the effect does not write, band by band; a set *pStop ends it after the band
// being made. False when stopped before the end.
bool MakeWholeResult(const PassCopy& pass, const DibImage& source, DibImage& work, const std::atomic<bool>* pStop);
