// 額縁: eight kinds of frame drawn over the picture's edge, the dotted ones by chance.
#include <iterator>

#include "effects/effect_table.h"
#include "effects/frame.h"

namespace {

constexpr const char* kKinds[] = {
    "ほそい額縁", "中くらい額縁", "ふとい額縁", "こまかいギザギザ額縁",
    "あらいギザギザ額縁", "まるい額縁", "うすいドット額縁", "はっきりドット額縁"};

constexpr EffectParam kParams[] = {
    {SLOT_KIND, nullptr, "KIND", 0, int(std::size(kKinds)) - 1, 1, "FrameMode"},
};

// A stored kind that is no list index writes nothing.
EffectCoverage Coverage(const int* pValues, int, int)
{
    return pValues[0] >= 0 && pValues[0] < int(std::size(kKinds)) ? EffectCoverage::Everything
                                                                   : EffectCoverage::Nothing;
}

bool Draws(const int* pValues)
{
    return fx::FrameKindDraws(pValues[0]);
}

void Rows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::DrawFrame(pSrc, pDst, nWidth, nHeight, pass.pValues[0], pass.draw);
}

// The dotted kinds' draws before each row, so that any band can start where the whole pass stands.
void Plan(const EffectPass& pass, const uint8_t*, int nWidth, int nHeight, EffectPlan* pPlan)
{
    if (!fx::FrameKindDraws(pass.pValues[0]))
        return;
    pPlan->drawsBefore.resize(static_cast<size_t>(nHeight) + 1);
    for (int nRow = 0; nRow <= nHeight; ++nRow)
        pPlan->drawsBefore[nRow] = fx::FrameDrawsBefore(nWidth, nHeight, pass.pValues[0], nRow);
}

void PlannedRows(const EffectPass& pass, const EffectPlan&, const uint8_t* pSrc, uint8_t* pDstRows, int nWidth,
                 int nHeight, int nFirst, int nLast)
{
    fx::DrawFrameRows(pSrc, pDstRows, nWidth, nHeight, pass.pValues[0], pass.draw, nFirst, nLast);
}

}  // namespace

extern constexpr EffectParams kFrameEffect = {
    .nType = EFFECT_FRAME, .pszBatchName = "frame", .pszButton = "額縁", .params = kParams, .kinds = kKinds,
    .pCoverage = Coverage, .pDrawsRandom = Draws, .pRows = Rows, .pPlan = Plan, .pPlannedRows = PlannedRows,
    .nKindListRows = 6};
static_assert(EffectIsSound(kFrameEffect));
