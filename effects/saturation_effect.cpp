// 彩度: hue, saturation and value moved in the colour model.
#include "effects/adjust_hsv.h"
#include "effects/effect_table.h"

namespace {

constexpr EffectParam kParams[] = {
    {SLOT_ROW1, "色相", "HUE", -180, 180, 0, "Hue"},
    {SLOT_ROW2, "彩度", "SAT", -100, 100, 40, "Saturation"},
    {SLOT_ROW3, "明度", "VAL", -100, 100, 10, "Value"},
};

// Besides painting, the pass hands back the pixel that AdjustHsv returns, so pLastPixel must point
// at storage for it.
void Rows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    *pass.pLastPixel = fx::AdjustHsv(pSrc, pDst, nWidth, nHeight, pass.pValues[0], pass.pValues[1], pass.pValues[2]);
}

}  // namespace

// Each pixel depends on itself alone: reach 0 lets rows be made without neighbours, and the border
// is painted too.
extern constexpr EffectParams kSaturationEffect = {
    .nType = EFFECT_SATURATION, .pszBatchName = "saturation", .pszButton = "彩度", .params = kParams,
    .nRowReach = 0, .pCoverage = WholeCoverage, .bTakesSliders = true, .bSetParamsStores = true, .pRows = Rows};
static_assert(EffectIsSound(kSaturationEffect));
