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
    double kernel[9] = {};
    fx::HsvPixel start;  // the last pixel's values before the pass
    std::vector<int> randomTable;
    RandomGenerator random;  // where the draws stand when the pass starts
    EffectPlan plan;         // what an effect that needs the whole picture learned of it first

    // Whether the effect needs the whole picture, and so makes its rows from a plan.
    bool Planned() const { return pEffect && pEffect->pPlannedRows; }
    // The effect over a view of rows, as the engine's ProcessRows makes it, drawing from a
    // generator of its own; the last pixel's values go to *pLast. For an effect with no plan.
    void RunRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, fx::HsvPixel* pLast) const;
    // Memory rows [nFirst, nLast) of the whole picture pSrc into pDstRows, which holds row
    // nFirst, with draws from where the whole pass's stand there. For a planned effect.
    void MakePlannedRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nFirst,
                         int nLast) const;
    EffectPass Pass(RandomGenerator& random, fx::HsvPixel* pLast) const
    {
        return {values, kernel, random.Draw(), randomTable.data(), pLast};
    }
};

// The pass's whole result from source into work, a picture of the same size that is already
// black wherever the effect does not write, band by band; a set *pStop ends it after the band
// being made. False when stopped before the end.
bool MakeWholeResult(const PassCopy& pass, const DibImage& source, DibImage& work, const std::atomic<bool>* pStop);
