// グラス: square tiles lightened or darkened by the run's random table.
#include <iterator>

#include "effects/effect_table.h"
#include "effects/glass.h"

namespace {

// The order is tied to GlassTileCount: index 0 gives 16 tiles across, 1 gives 12 and 2 gives 8.
constexpr const char* kKinds[] = {"細かいグラス", "中くらいのグラス", "あらいグラス"};

// The depth in the third row, beside the kind list.
constexpr EffectParam kParams[] = {
    {SLOT_KIND, nullptr, "KIND", 0, int(std::size(kKinds)) - 1, 1, "MosaicMode"},
    {SLOT_ROW3, "深度", "DEPTH", 0, 100, 50, "MosaicRate"},
};

// Must agree with Rows and PlannedRows, which write nothing when the tile count is 0.
EffectCoverage Coverage(const int* pValues, int, int)
{
    return fx::GlassTileCount(pValues[0]) ? EffectCoverage::Everything : EffectCoverage::Nothing;
}

bool Draws(const int*)
{
    return true;
}

// The value indices follow the order of kParams: 0 is the kind, 1 the depth.
void Rows(const EffectPass& pass, const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    if (const int nCount = fx::GlassTileCount(pass.pValues[0]))
        fx::PaintGlassTiles(pSrc, pDst, nWidth, nHeight, nCount, pass.pValues[1], pass.pRandomTable);
}

// The plan is ignored and kGlassEffect sets no pPlan: a row finds its place in the random table
// from its own number, so no count of earlier draws is needed.
void PlannedRows(const EffectPass& pass, const EffectPlan&, const uint8_t* pSrc, uint8_t* pDstRows, int nWidth,
                 int nHeight, int nFirst, int nLast)
{
    if (const int nCount = fx::GlassTileCount(pass.pValues[0]))
        fx::PaintGlassRows(pSrc, pDstRows, nWidth, nHeight, nCount, pass.pValues[1], pass.pRandomTable, nFirst,
                           nLast);
}

}  // namespace

extern constexpr EffectParams kGlassEffect = {
    .nType = EFFECT_GLASS, .pszBatchName = "glass", .pszButton = "グラス", .params = kParams, .kinds = kKinds,
    .pCoverage = Coverage, .pDrawsRandom = Draws, .bReseedsTable = true, .pRows = Rows,
    .pPlannedRows = PlannedRows, .nKindListRows = 4};
static_assert(EffectIsSound(kGlassEffect));
