#include "engine/preview_first.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/effect_table.h"
#include "engine/image_engine.h"
#include "engine/in_place_result.h"
#include "picture/dib_layout.h"
#include "picture/row_bands.h"

namespace {

// Source rows a thread makes at a time: the band stays in its core's cache until it has
// been reduced.
constexpr int kBandRows = 64;

}  // namespace

bool CanProcessIntoPreview(const CImageEngine& engine)
{
    const EffectParams* pEffect = FindEffectParams(engine.m_nType);
    const DibImage* pSource = engine.m_pSource ? engine.m_pSource->GetDib() : nullptr;
    if (!pEffect || !pSource)
        return false;
    const int* pValues = engine.EffectValues(engine.m_nType);
    const bool bNearRows =
        pEffect->nRowReach >= 0 && !pEffect->bReseedsTable && !EffectDrawsRandom(engine.m_nType, pValues);
    if (!bNearRows && !pEffect->pPlannedRows)
        return false;
    // A result the effect leaves all black has nothing to make band by band.
    return pEffect->pCoverage(pValues, pSource->Width(), pSource->Height()) != EffectCoverage::Nothing;
}

bool ProcessIntoPreview(CImageEngine& engine, const PreviewSpans& spans, uint8_t* pOut, size_t nOutStride)
{
    if (!CanProcessIntoPreview(engine))
        return false;
    const DibImage& source = *engine.m_pSource->GetDib();
    const int nWidth = source.Width();
    const int nHeight = source.Height();
    const size_t nStride = source.Stride();
    // Taken first: it also stops the working picture of an earlier pass, which would hold the cores.
    const PassCopy& pass = engine.BeginPassBehind();
    const EffectParams& effect = *pass.pEffect;
    const bool bPlanned = pass.Planned();
    // A planned effect makes each row from its position alone.
    const int nReach = bPlanned ? 0 : effect.nRowReach;
    const bool bInterior = effect.pCoverage(pass.values, nWidth, nHeight) == EffectCoverage::Interior;
    // The rows an interior effect leaves black: its reach, one row for a planned one.
    const int nBorder = bPlanned ? 1 : nReach;
    if (spans.rowStart.empty() || spans.columnStart.empty())
        return true;

    // The effects made band by band need their columns' neighbours no farther away than
    // their rows': a view narrower than the picture (a region at a fixed scale) is made from
    // its own columns and that many on each side alone.
    const int nCropFirst = std::max(0, spans.columnStart.front() - nReach);
    const int nCropEnd = std::min(nWidth, spans.columnEnd.back() + nReach);
    const bool bCropped = !bPlanned && (nCropFirst > 0 || nCropEnd < nWidth);
    const int nCropWidth = nCropEnd - nCropFirst;
    const size_t nCropStride = DibStride(nCropWidth);
    PreviewSpans cropSpans;
    if (bCropped) {
        cropSpans = spans;
        for (int& nColumn : cropSpans.columnStart)
            nColumn -= nCropFirst;
        for (int& nColumn : cropSpans.columnEnd)
            nColumn -= nCropFirst;
    }

    // The effect's rows of one view of the source into a band of memory laid out as the view
    // (of the cropped columns, which are copied out first, when bCrop).
    auto makeRows = [&](const RowView& view, bool bCrop, std::vector<uint8_t>& copy, std::vector<uint8_t>& band,
                        fx::HsvPixel* pLast) {
        const int nViewRows = view.nEnd - view.nBegin;
        const size_t nRowBytes = bCrop ? nCropStride : nStride;
        const size_t nViewBytes = static_cast<size_t>(nViewRows) * nRowBytes;
        // Grown zeroed, never cleared: the columns an interior effect leaves stay black.
        if (band.size() < nViewBytes)
            band.resize(nViewBytes);
        if (bPlanned) {
            pass.MakePlannedRows(source.Bits(), band.data(), nWidth, nHeight, view.nBegin, view.nEnd);
            return;
        }
        if (nViewRows <= 2 * nReach)
            return;
        const uint8_t* pViewSource = source.Bits() + static_cast<size_t>(view.nBegin) * nStride;
        if (bCrop) {
            if (copy.size() < nViewBytes)
                copy.resize(nViewBytes);
            for (int i = 0; i < nViewRows; ++i)
                std::memcpy(copy.data() + static_cast<size_t>(i) * nCropStride,
                            pViewSource + static_cast<size_t>(i) * nStride + static_cast<size_t>(nCropFirst) * 3,
                            static_cast<size_t>(nCropWidth) * 3);
            pViewSource = copy.data();
        }
        pass.RunRows(pViewSource, band.data(), bCrop ? nCropWidth : nWidth, nViewRows, pLast);
    };
    // A colour pass sets up its tables per call: longer bands for it.
    const int nBandRows = nReach == 0 ? 4 * kBandRows : kBandRows;
    // The whole-picture pass leaves the top row's last pixel in the engine.
    fx::HsvPixel top = pass.start;
    bool bTopMade = false;
    const PreviewSpans& bandSpans = bCropped ? cropSpans : spans;
    const size_t nBandStride = bCropped ? nCropStride : nStride;
    // Each thread makes its share of the output rows a band at a time, the effect's rows
    // and their reduction in the same cache.
    ForEachRowBand(spans.OutHeight(), 1, [&](int nShareFirst, int nShareLast) {
        std::vector<uint8_t> copy, band;
        for (int nFirst = nShareFirst; nFirst < nShareLast;) {
            int nLast = nFirst + 1;
            while (nLast < nShareLast && spans.rowEnd[nLast] - spans.rowStart[nFirst] <= nBandRows)
                ++nLast;
            const int nTop = spans.rowStart[nFirst];
            const int nBottom = spans.rowEnd[nLast - 1];
            const RowView view = ViewOfTopRows(nHeight, nReach, nTop, nBottom);
            fx::HsvPixel last;
            makeRows(view, bCropped, copy, band, &last);
            // Only a band of whole rows ends at the picture's top right pixel.
            if (nTop == 0 && !bCropped && !bPlanned) {
                top = last;
                bTopMade = true;
            }
            // Picture row y sits in memory row nHeight - 1 - y, here counted from the view's first.
            auto rowAt = [&](int y) {
                return band.data() + static_cast<size_t>(nHeight - 1 - y - view.nBegin) * nBandStride;
            };
            if (bInterior)
                for (int y = nTop; y < nBottom; ++y)
                    if (IsBorderRow(nHeight, nBorder, y))
                        std::memset(rowAt(y), 0, nBandStride);
            ReduceRows(bandSpans, nFirst, nLast, rowAt, pOut, nOutStride);
            nFirst = nLast;
        }
    });
    if (!bTopMade && !bPlanned) {
        // A region below the top or beside the right edge: the top row made once more, whole,
        // for the values it leaves.
        std::vector<uint8_t> copy, band;
        makeRows(ViewOfTopRows(nHeight, nReach, 0, 1), false, copy, band, &top);
    }
    engine.m_nHue = top.nHue;
    engine.m_nSat = top.nSat;
    engine.m_nVal = top.nVal;
    return true;
}
