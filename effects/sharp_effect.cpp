// シャープ: a 3 x 3 kernel whose centre and edges follow the depth.
#include "effects/convolve.h"
#include "effects/effect_table.h"

namespace {

constexpr EffectParam kParams[] = {
    {SLOT_ROW1, "深度", "DEPTH", 0, 100, 50, "Sharp"},
};

// The depth reaches the picture only through the kernel written here; Rows never looks at the
// slider, so a new depth has no effect until this has run.
void Retune(const int* pValues, double* pKernel)
{
    fx::SharpKernelForDepth(pValues[0], pKernel);
}

void Rows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::Convolve3x3(pSrc, pDst, nWidth, nHeight, pass.pKernel);
}

}  // namespace

// The kernel covers the rows directly above and below, hence reach 1.
extern constexpr EffectParams kSharpEffect = {
    .nType = EFFECT_SHARP, .pszBatchName = "sharp", .pszButton = "シャープ", .params = kParams, .nRowReach = 1,
    .pCoverage = InteriorCoverage, .bTakesSliders = true, .pInitialKernel = fx::kSharpKernel, .pRetune = Retune,
    .pRows = Rows};
static_assert(EffectIsSound(kSharpEffect));
