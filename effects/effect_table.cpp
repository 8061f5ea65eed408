#include "effects/effect_table.h"

#include <algorithm>

#include "effects/auto_levels.h"
#include "effects/convolve.h"
#include "effects/frame.h"
#include "effects/glass.h"
#include "effects/pencil.h"

namespace {

constexpr const char* kFrameKinds[] = {
    "ほそい額縁", "中くらい額縁", "ふとい額縁", "こまかいギザギザ額縁",
    "あらいギザギザ額縁", "まるい額縁", "うすいドット額縁", "はっきりドット額縁"};
constexpr const char* kGlassKinds[] = {"細かいグラス", "中くらいのグラス", "あらいグラス"};

constexpr EffectParam kSharpParams[] = {
    {SLOT_ROW1, "深度", "DEPTH", 0, 100, 50},
};
constexpr EffectParam kPencilParams[] = {
    {SLOT_ROW1, "縁取り", "EDGE", 0, 100, 50},
    {SLOT_ROW2, "濃さ", "DENSITY", 0, 100, 50},
};
constexpr EffectParam kSaturationParams[] = {
    {SLOT_ROW1, "色相", "HUE", -180, 180, 0},
    {SLOT_ROW2, "彩度", "SAT", -100, 100, 40},
    {SLOT_ROW3, "明度", "VAL", -100, 100, 10},
};
constexpr EffectParam kFrameParams[] = {
    {SLOT_KIND, nullptr, "KIND", 0, int(std::size(kFrameKinds)) - 1, 1},
};
// The depth in the third row, beside the kind list.
constexpr EffectParam kGlassParams[] = {
    {SLOT_KIND, nullptr, "KIND", 0, int(std::size(kGlassKinds)) - 1, 1},
    {SLOT_ROW3, "深度", "DEPTH", 0, 100, 50},
};

// The 3 x 3 passes write the interior only; a picture without one gets nothing.
EffectCoverage InteriorCoverage(const int*, int nWidth, int nHeight)
{
    return nWidth > 2 && nHeight > 2 ? EffectCoverage::Interior : EffectCoverage::Nothing;
}

EffectCoverage WholeCoverage(const int*, int, int)
{
    return EffectCoverage::Everything;
}

// A stored kind that is no list index writes nothing.
EffectCoverage FrameCoverage(const int* pValues, int, int)
{
    return pValues[0] >= 0 && pValues[0] < int(std::size(kFrameKinds)) ? EffectCoverage::Everything
                                                                       : EffectCoverage::Nothing;
}

EffectCoverage GlassCoverage(const int* pValues, int, int)
{
    return fx::GlassTileCount(pValues[0]) ? EffectCoverage::Everything : EffectCoverage::Nothing;
}

bool AlwaysDraws(const int*)
{
    return true;
}

bool FrameDraws(const int* pValues)
{
    return fx::FrameKindDraws(pValues[0]);
}

void RetuneSharp(const int* pValues, double* pSharpKernel)
{
    fx::SharpKernelForDepth(pValues[0], pSharpKernel);
}

void SharpRows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::Convolve3x3(pSrc, pDst, nWidth, nHeight, pass.pSharpKernel);
}

void SoftRows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::Convolve3x3(pSrc, pDst, nWidth, nHeight, pass.pSoftKernel);
}

void PencilRows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::PencilSketch(pSrc, pDst, nWidth, nHeight, pass.pValues[0], pass.pValues[1]);
}

void SaturationRows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    *pass.pLastPixel = fx::AdjustHsv(pSrc, pDst, nWidth, nHeight, pass.pValues[0], pass.pValues[1], pass.pValues[2]);
}

void AutoRows(const EffectPass&, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::AutoLevels(pSrc, pDst, nWidth, nHeight);
}

void FrameRows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::DrawFrame(pSrc, pDst, nWidth, nHeight, pass.pValues[0], pass.draw);
}

void GlassRows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    if (const int nCount = fx::GlassTileCount(pass.pValues[0]))
        fx::PaintGlassTiles(pSrc, pDst, nWidth, nHeight, nCount, pass.pValues[1], pass.pRandomTable);
}

void AutoPlan(const EffectPass&, const uint8_t* pSrc, int nWidth, int nHeight, EffectPlan* pPlan)
{
    const fx::AutoLevelsLimits limits = fx::AutoLevelsMeasure(pSrc, nWidth, nHeight);
    std::copy(std::begin(limits.nMin), std::end(limits.nMin), pPlan->nLow);
    std::copy(std::begin(limits.nMax), std::end(limits.nMax), pPlan->nHigh);
}

void AutoPlannedRows(const EffectPass&, const EffectPlan& plan, const uint8_t* pSrc, uint8_t* pDstRows, int nWidth,
                     int nHeight, int nFirst, int nLast)
{
    fx::AutoLevelsLimits limits;
    std::copy(std::begin(plan.nLow), std::end(plan.nLow), limits.nMin);
    std::copy(std::begin(plan.nHigh), std::end(plan.nHigh), limits.nMax);
    fx::AutoLevelsRows(limits, pSrc, pDstRows, nWidth, nHeight, nFirst, nLast);
}

// The dotted kinds' draws before each row, so that any band can start where the whole pass stands.
void FramePlan(const EffectPass& pass, const uint8_t*, int nWidth, int nHeight, EffectPlan* pPlan)
{
    if (!fx::FrameKindDraws(pass.pValues[0]))
        return;
    pPlan->drawsBefore.resize(static_cast<size_t>(nHeight) + 1);
    for (int nRow = 0; nRow <= nHeight; ++nRow)
        pPlan->drawsBefore[nRow] = fx::FrameDrawsBefore(nWidth, nHeight, pass.pValues[0], nRow);
}

void FramePlannedRows(const EffectPass& pass, const EffectPlan&, const uint8_t* pSrc, uint8_t* pDstRows, int nWidth,
                      int nHeight, int nFirst, int nLast)
{
    fx::DrawFrameRows(pSrc, pDstRows, nWidth, nHeight, pass.pValues[0], pass.draw, nFirst, nLast);
}

void GlassPlannedRows(const EffectPass& pass, const EffectPlan&, const uint8_t* pSrc, uint8_t* pDstRows, int nWidth,
                      int nHeight, int nFirst, int nLast)
{
    if (const int nCount = fx::GlassTileCount(pass.pValues[0]))
        fx::PaintGlassRows(pSrc, pDstRows, nWidth, nHeight, nCount, pass.pValues[1], pass.pRandomTable, nFirst,
                           nLast);
}

constexpr EffectParams kTable[] = {
    {.nType = EFFECT_SHARP, .pszBatchName = "sharp", .params = kSharpParams, .nRowReach = 1,
     .pCoverage = InteriorCoverage, .bTakesSliders = true, .pRetune = RetuneSharp, .pRows = SharpRows},
    {.nType = EFFECT_PENCIL, .pszBatchName = "pencil", .params = kPencilParams, .nRowReach = 1,
     .pCoverage = InteriorCoverage, .bTakesSliders = true, .pRows = PencilRows},
    {.nType = EFFECT_SOFT, .pszBatchName = "soft", .nRowReach = 1, .pCoverage = InteriorCoverage,
     .bTakesSliders = true, .pRows = SoftRows},
    {.nType = EFFECT_SATURATION, .pszBatchName = "saturation", .params = kSaturationParams, .nRowReach = 0,
     .pCoverage = WholeCoverage, .bTakesSliders = true, .bSetParamsStores = true, .pRows = SaturationRows},
    {.nType = EFFECT_AUTO, .pszBatchName = "auto", .pCoverage = InteriorCoverage, .pRows = AutoRows,
     .pPlan = AutoPlan, .pPlannedRows = AutoPlannedRows},
    {.nType = EFFECT_FRAME, .pszBatchName = "frame", .params = kFrameParams, .kinds = kFrameKinds,
     .pCoverage = FrameCoverage, .pDrawsRandom = FrameDraws, .pRows = FrameRows, .pPlan = FramePlan,
     .pPlannedRows = FramePlannedRows, .nKindListRows = 6},
    {.nType = EFFECT_GLASS, .pszBatchName = "glass", .params = kGlassParams, .kinds = kGlassKinds,
     .pCoverage = GlassCoverage, .pDrawsRandom = AlwaysDraws, .bReseedsTable = true, .pRows = GlassRows,
     .pPlannedRows = GlassPlannedRows, .nKindListRows = 4},
};

constexpr bool TableIsSound()
{
    int nExpected = EFFECT_SHARP;
    for (const EffectParams& effect : kTable) {
        if (effect.nType != nExpected++ || effect.nType >= EFFECT_TYPE_END || !effect.pCoverage || !effect.pRows)
            return false;
        if (effect.params.size() > kMaxEffectParams || effect.kinds.empty() != (effect.nKindListRows == 0))
            return false;
        bool bSlots[4] = {};
        for (const EffectParam& param : effect.params) {
            if (param.nDefault < param.nMin || param.nDefault > param.nMax || bSlots[param.nSlot])
                return false;
            bSlots[param.nSlot] = true;
        }
        if (bSlots[SLOT_KIND] == effect.kinds.empty())
            return false;
    }
    return true;
}
static_assert(TableIsSound(), "numbered from 1 in order, three values at most, one per slot, each default "
                              "inside its range, a kind value exactly where there is a kind list");

}  // namespace

const std::span<const EffectParams> kEffectParams = kTable;

const EffectParams* FindEffectParams(int nType)
{
    for (const EffectParams& effect : kTable)
        if (effect.nType == nType)
            return &effect;
    return nullptr;
}

int EffectParamIndex(int nType, EffectSlot nSlot)
{
    if (const EffectParams* pEffect = FindEffectParams(nType))
        for (size_t i = 0; i < pEffect->params.size(); ++i)
            if (pEffect->params[i].nSlot == nSlot)
                return static_cast<int>(i);
    return -1;
}

const EffectParam* FindEffectParam(int nType, EffectSlot nSlot)
{
    const int nIndex = EffectParamIndex(nType, nSlot);
    return nIndex < 0 ? nullptr : &FindEffectParams(nType)->params[nIndex];
}

bool EffectDrawsRandom(int nType, const int* pValues)
{
    const EffectParams* pEffect = FindEffectParams(nType);
    return pEffect && pEffect->pDrawsRandom && pEffect->pDrawsRandom(pValues);
}

std::string FormatEffectSpec(int nType, const int* pValues)
{
    const EffectParams* pEffect = FindEffectParams(nType);
    if (!pEffect)
        return {};
    std::string strSpec = pEffect->pszBatchName;
    for (size_t i = 0; i < pEffect->params.size(); ++i) {
        strSpec += i == 0 ? ':' : ',';
        strSpec += std::to_string(pValues[i]);
    }
    return strSpec;
}
