#include "engine/preview_first.h"

#include <cstring>
#include <vector>

#include "effects/effect_table.h"
#include "engine/image_engine.h"
#include "engine/in_place_result.h"
#include "picture/dib_layout.h"

namespace {

// Source rows made per band: with the effect's own split over two cores, each core's half
// stays in its cache until the band has been reduced.
constexpr int kBandRows = 64;

}  // namespace

bool CanProcessIntoPreview(const CImageEngine& engine)
{
    const EffectParams* pEffect = FindEffectParams(engine.m_nType);
    const DibImage* pSource = engine.m_pSource ? engine.m_pSource->GetDib() : nullptr;
    if (!pEffect || !pSource || pEffect->nRowReach < 0 || pEffect->bReseedsTable ||
        EffectDrawsRandom(engine.m_nType, engine.EffectValues(engine.m_nType)))
        return false;
    // A result the effect leaves all black has nothing to make band by band.
    return pEffect->pCoverage(engine.EffectValues(engine.m_nType), pSource->Width(), pSource->Height()) !=
           EffectCoverage::Nothing;
}

bool ProcessIntoPreview(CImageEngine& engine, const PreviewSpans& spans, uint8_t* pOut, size_t nOutStride)
{
    if (!CanProcessIntoPreview(engine))
        return false;
    const DibImage& source = *engine.m_pSource->GetDib();
    const int nWidth = source.Width();
    const int nHeight = source.Height();
    const size_t nStride = source.Stride();
    const EffectParams& effect = *FindEffectParams(engine.m_nType);
    const int nReach = effect.nRowReach;
    const bool bInterior = effect.pCoverage(engine.EffectValues(engine.m_nType), nWidth, nHeight) ==
                           EffectCoverage::Interior;
    engine.m_nWidth = nWidth;
    engine.m_nHeight = nHeight;
    if (spans.rowStart.empty() || spans.columnStart.empty())
        return true;

    // Zero once: the columns an interior effect leaves are never written, so they stay black.
    std::vector<uint8_t> band;
    const int* pLastValues = nullptr;  // set once the band holding the top row is made
    int nLastHue = engine.m_nHue, nLastSat = engine.m_nSat, nLastVal = engine.m_nVal;
    const int nOutHeight = spans.OutHeight();
    for (int nFirst = 0; nFirst < nOutHeight;) {
        // Output rows whose source rows together make about a band.
        int nLast = nFirst + 1;
        while (nLast < nOutHeight && spans.rowEnd[nLast] - spans.rowStart[nFirst] <= kBandRows)
            ++nLast;
        const int nTop = spans.rowStart[nFirst];
        const int nBottom = spans.rowEnd[nLast - 1];
        const RowView view = ViewOfTopRows(nHeight, nReach, nTop, nBottom);
        const int nViewRows = view.nEnd - view.nBegin;
        const size_t nViewBytes = static_cast<size_t>(nViewRows) * nStride;
        if (band.size() < nViewBytes)
            band.resize(nViewBytes);
        if (nViewRows > 2 * nReach)
            engine.ProcessRows(source.Bits() + static_cast<size_t>(view.nBegin) * nStride, band.data(), nWidth,
                               nViewRows);
        // The whole-picture pass leaves the top row's last pixel in the engine.
        if (nTop == 0) {
            pLastValues = &engine.m_nHue;
            nLastHue = engine.m_nHue;
            nLastSat = engine.m_nSat;
            nLastVal = engine.m_nVal;
        }
        // Picture row y sits in memory row nHeight - 1 - y, here counted from the view's first.
        auto rowAt = [&](int y) {
            return band.data() + static_cast<size_t>(nHeight - 1 - y - view.nBegin) * nStride;
        };
        if (bInterior)
            for (int y = nTop; y < nBottom; ++y)
                if (IsBorderRow(nHeight, nReach, y))
                    std::memset(band.data() + static_cast<size_t>(nHeight - 1 - y - view.nBegin) * nStride, 0,
                                nStride);
        ReduceRows(spans, nFirst, nLast, rowAt, pOut, nOutStride);
        nFirst = nLast;
    }
    if (!pLastValues) {
        // A region below the top: the top row made once more, for the values it leaves.
        const RowView view = ViewOfTopRows(nHeight, nReach, 0, 1);
        const size_t nViewBytes = static_cast<size_t>(view.nEnd - view.nBegin) * nStride;
        if (band.size() < nViewBytes)
            band.resize(nViewBytes);
        engine.ProcessRows(source.Bits() + static_cast<size_t>(view.nBegin) * nStride, band.data(), nWidth,
                           view.nEnd - view.nBegin);
    } else {
        engine.m_nHue = nLastHue;
        engine.m_nSat = nLastSat;
        engine.m_nVal = nLastVal;
    }
    return true;
}
