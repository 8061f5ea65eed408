#include "engine/preview_first.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "effects/effect_table.h"
#include "engine/image_engine.h"
#include "engine/in_place_result.h"
#include "engine/pass_copy.h"
#include "picture/dib_layout.h"
#include "picture/row_bands.h"

namespace {

// Source rows a thread makes at a time: the band stays in its core's cache until it has
// been reduced.
constexpr int kBandRows = 64;

}  // namespace

bool EffectCanProcessIntoPreview(const CImageEngine& engine)
{
    const EffectParams* pEffect = FindEffectParams(engine.m_nType);
    if (!pEffect)
        return false;
    const bool bNearRows = pEffect->nRowReach >= 0 && !pEffect->bReseedsTable &&
                           !EffectDrawsRandom(engine.m_nType, engine.EffectValues(engine.m_nType));
    return bNearRows || pEffect->pPlannedRows;
}

bool CanProcessIntoPreview(const CImageEngine& engine)
{
    const DibImage* pSource = engine.m_pSource ? engine.m_pSource->GetDib() : nullptr;
    if (!pSource || !EffectCanProcessIntoPreview(engine))
        return false;
    // A result the effect leaves all black has nothing to make band by band.
    return FindEffectParams(engine.m_nType)
               ->pCoverage(engine.EffectValues(engine.m_nType), pSource->Width(), pSource->Height()) !=
           EffectCoverage::Nothing;
}

CPreviewBands::CPreviewBands(const PassCopy& pass, const DibImage& source, int nWidth, int nHeight,
                             const PreviewSpans& spans, uint8_t* pOut, size_t nOutStride)
    : m_pass(pass), m_source(source), m_nSourceHeight(nHeight), m_spans(spans), m_pOut(pOut), m_nOutStride(nOutStride)
{
    const EffectParams& effect = *pass.pEffect;
    m_bPlanned = pass.Planned();
    // A planned effect makes each row from its position alone.
    m_nReach = m_bPlanned ? 0 : effect.nRowReach;
    m_bInterior = effect.pCoverage(pass.values, nWidth, nHeight) == EffectCoverage::Interior;
    // The rows an interior effect leaves black: its reach, one row for a planned one.
    m_nBorder = m_bPlanned ? 1 : m_nReach;
    // A colour pass sets up its tables per call: longer bands for it.
    m_nBandRows = m_nReach == 0 ? 4 * kBandRows : kBandRows;
    m_bCropped = false;
    if (spans.rowStart.empty() || spans.columnStart.empty())
        return;
    // The effects made band by band need their columns' neighbours no farther away than
    // their rows': a view narrower than the picture (a region at a fixed scale) is made from
    // its own columns and that many on each side alone.
    m_nCropFirst = std::max(0, spans.columnStart.front() - m_nReach);
    const int nCropEnd = std::min(nWidth, spans.columnEnd.back() + m_nReach);
    m_bCropped = !m_bPlanned && (m_nCropFirst > 0 || nCropEnd < nWidth);
    m_nCropWidth = nCropEnd - m_nCropFirst;
    m_nCropStride = DibStride(m_nCropWidth);
    if (m_bCropped) {
        m_cropSpans = spans;
        for (int& nColumn : m_cropSpans.columnStart)
            nColumn -= m_nCropFirst;
        for (int& nColumn : m_cropSpans.columnEnd)
            nColumn -= m_nCropFirst;
    }
}

void CPreviewBands::MakeView(int nViewBegin, int nViewEnd, bool bCrop, Scratch& scratch, fx::HsvPixel* pLast) const
{
    const int nWidth = m_source.Width();
    const size_t nStride = m_source.Stride();
    const int nViewRows = nViewEnd - nViewBegin;
    const size_t nViewBytes = static_cast<size_t>(nViewRows) * (bCrop ? m_nCropStride : nStride);
    std::vector<uint8_t>& band = scratch.band;
    // Grown zeroed, never cleared: the columns an interior effect leaves stay black.
    if (band.size() < nViewBytes)
        band.resize(nViewBytes);
    if (m_bPlanned) {
        m_pass.MakePlannedRows(m_source.Bits(), band.data(), nWidth, m_source.Height(), nViewBegin, nViewEnd);
        return;
    }
    if (nViewRows <= 2 * m_nReach)
        return;
    const uint8_t* pViewSource = m_source.Bits() + static_cast<size_t>(nViewBegin) * nStride;
    if (bCrop) {
        std::vector<uint8_t>& copy = scratch.copy;
        if (copy.size() < nViewBytes)
            copy.resize(nViewBytes);
        for (int i = 0; i < nViewRows; ++i)
            std::memcpy(copy.data() + static_cast<size_t>(i) * m_nCropStride,
                        pViewSource + static_cast<size_t>(i) * nStride + static_cast<size_t>(m_nCropFirst) * 3,
                        static_cast<size_t>(m_nCropWidth) * 3);
        pViewSource = copy.data();
    }
    m_pass.RunRows(pViewSource, band.data(), bCrop ? m_nCropWidth : nWidth, nViewRows, pLast);
}

void CPreviewBands::MakeRows(int nFirstRow, int nLastRow, Scratch& scratch, fx::HsvPixel* pTop, bool* pTopMade) const
{
    const int nHeight = m_source.Height();
    const PreviewSpans& bandSpans = m_bCropped ? m_cropSpans : m_spans;
    const size_t nBandStride = m_bCropped ? m_nCropStride : m_source.Stride();
    for (int nFirst = nFirstRow; nFirst < nLastRow;) {
        int nLast = nFirst + 1;
        while (nLast < nLastRow && m_spans.rowEnd[nLast] - m_spans.rowStart[nFirst] <= m_nBandRows)
            ++nLast;
        const int nTop = m_spans.rowStart[nFirst];
        const int nBottom = m_spans.rowEnd[nLast - 1];
        const RowView view = ViewOfTopRows(nHeight, m_nReach, nTop, nBottom);
        fx::HsvPixel last;
        MakeView(view.nBegin, view.nEnd, m_bCropped, scratch, &last);
        // Only a band of whole rows ends at the picture's top right pixel.
        if (nTop == 0 && !m_bCropped && !m_bPlanned) {
            *pTop = last;
            *pTopMade = true;
        }
        // Picture row y sits in memory row nHeight - 1 - y, here counted from the view's first.
        uint8_t* pBand = scratch.band.data();
        auto rowAt = [&](int y) { return pBand + static_cast<size_t>(nHeight - 1 - y - view.nBegin) * nBandStride; };
        if (m_bInterior)
            for (int y = nTop; y < nBottom; ++y)
                if (IsBorderRow(nHeight, m_nBorder, y))
                    std::memset(rowAt(y), 0, nBandStride);
        ReduceRows(bandSpans, nFirst, nLast, rowAt, m_pOut, m_nOutStride);
        nFirst = nLast;
    }
}

void CPreviewBands::LeaveTopValues(CImageEngine& engine, fx::HsvPixel top, bool bTopMade) const
{
    // The planned effects leave the values as they were.
    if (!bTopMade && !m_bPlanned) {
        Scratch scratch;
        const RowView view = ViewOfTopRows(m_source.Height(), m_nReach, 0, 1);
        MakeView(view.nBegin, view.nEnd, false, scratch, &top);
    }
    engine.m_nHue = top.nHue;
    engine.m_nSat = top.nSat;
    engine.m_nVal = top.nVal;
}

int CPreviewBands::SourceRowsFor(int nLast) const
{
    return nLast <= 0 ? 0 : std::min(m_nSourceHeight, m_spans.rowEnd[nLast - 1] + m_nReach);
}

bool ProcessIntoPreview(CImageEngine& engine, const PreviewSpans& spans, uint8_t* pOut, size_t nOutStride)
{
    if (!CanProcessIntoPreview(engine))
        return false;
    const DibImage& source = *engine.m_pSource->GetDib();
    // Taken first: it also stops the working picture of an earlier pass, which would hold the cores.
    const PassCopy& pass = engine.BeginPassBehind();
    if (spans.rowStart.empty() || spans.columnStart.empty())
        return true;
    const CPreviewBands bands(pass, source, source.Width(), source.Height(), spans, pOut, nOutStride);
    // The whole-picture pass leaves the top row's last pixel in the engine.
    fx::HsvPixel top = pass.start;
    bool bTopMade = false;
    // Each thread makes its share of the output rows a band at a time, the effect's rows
    // and their reduction in the same cache. Enlarged, several shares may start at the top
    // row; the first share's values are kept, the others' go to their own copies.
    ForEachRowBand(spans.OutHeight(), 1, [&](int nShareFirst, int nShareLast) {
        CPreviewBands::Scratch scratch;
        fx::HsvPixel shareTop;
        bool bShareTopMade = false;
        const bool bFirst = nShareFirst == 0;
        bands.MakeRows(nShareFirst, nShareLast, scratch, bFirst ? &top : &shareTop, bFirst ? &bTopMade : &bShareTopMade);
    });
    // A region below the top or beside the right edge has no band with the top row.
    bands.LeaveTopValues(engine, top, bTopMade);
    return true;
}
