// ソフト: the fixed 3 x 3 soft kernel.
#include "effects/convolve.h"
#include "effects/effect_table.h"

namespace {

void Rows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::Convolve3x3(pSrc, pDst, nWidth, nHeight, pass.pKernel);
}

}  // namespace

// With neither sliders nor a retune function, the pass keeps kSoftKernel as its kernel; reach 1
// covers its neighbouring rows.
extern constexpr EffectParams kSoftEffect = {
    .nType = EFFECT_SOFT, .pszBatchName = "soft", .pszButton = "ソフト", .nRowReach = 1, .pCoverage = InteriorCoverage,
    .bTakesSliders = true, .pInitialKernel = fx::kSoftKernel, .pRows = Rows};
static_assert(EffectIsSound(kSoftEffect));
