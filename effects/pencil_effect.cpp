// 鉛筆画: edges and dark places black on white.
#include "effects/effect_table.h"
#include "effects/pencil.h"

namespace {

constexpr EffectParam kParams[] = {
    {SLOT_ROW1, "縁取り", "EDGE", 0, 100, 50, "Edge"},
    {SLOT_ROW2, "濃さ", "DENSITY", 0, 100, 50, "Depth"},
};

void Rows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    // The indices follow the order of kParams, 0 the edge and 1 the density, so swapping those
    // rows swaps the two thresholds.
    fx::PencilSketch(pSrc, pDst, nWidth, nHeight, pass.pValues[0], pass.pValues[1]);
}

}  // namespace

// The gradients read one row above and below, hence a reach of 1.
extern constexpr EffectParams kPencilEffect = {
    .nType = EFFECT_PENCIL, .pszBatchName = "pencil", .pszButton = "鉛筆画", .params = kParams, .nRowReach = 1,
    .pCoverage = InteriorCoverage, .bTakesSliders = true, .pRows = Rows};
static_assert(EffectIsSound(kPencilEffect));
