// 自動補正: each channel stretched between its extremes, which it measures first.
#include <algorithm>
#include <iterator>

#include "effects/auto_levels.h"
#include "effects/effect_table.h"

namespace {

// Measures and stretches in one call, so it needs the whole picture and no plan.
void Rows(const EffectPass&, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::AutoLevels(pSrc, pDst, nWidth, nHeight);
}

void Plan(const EffectPass&, const uint8_t* pSrc, int nWidth, int nHeight, EffectPlan* pPlan)
{
    // These limits have their fallbacks applied already, so the plan carries ready divisors: nHigh
    // stays above nLow in each channel.
    const fx::AutoLevelsLimits limits = fx::AutoLevelsMeasure(pSrc, nWidth, nHeight);
    std::copy(std::begin(limits.nMin), std::end(limits.nMin), pPlan->nLow);
    std::copy(std::begin(limits.nMax), std::end(limits.nMax), pPlan->nHigh);
}

void PlannedRows(const EffectPass&, const EffectPlan& plan, const uint8_t* pSrc, uint8_t* pDstRows, int nWidth,
                 int nHeight, int nFirst, int nLast)
{
    fx::AutoLevelsLimits limits;
    // The number of values copied is the length of nLow, so it must not exceed the three entries
    // of nMin. The plan has to come from this same whole picture, or bands would be stretched
    // differently.
    std::copy(std::begin(plan.nLow), std::end(plan.nLow), limits.nMin);
    std::copy(std::begin(plan.nHigh), std::end(plan.nHigh), limits.nMax);
    fx::AutoLevelsRows(limits, pSrc, pDstRows, nWidth, nHeight, nFirst, nLast);
}

}  // namespace

// A constexpr object at namespace scope has internal linkage by default; extern lets other source
// files refer to this one.
extern constexpr EffectParams kAutoEffect = {
    .nType = EFFECT_AUTO, .pszBatchName = "auto", .pszButton = "自動補正", .pCoverage = InteriorCoverage,
    .pRows = Rows, .pPlan = Plan, .pPlannedRows = PlannedRows};
static_assert(EffectIsSound(kAutoEffect));
