/*
 * Makes an effect's rows from a PassCopy, with no need of the engine it was taken from. RunRows
 * serves effects that work from a view of neighbouring rows, MakePlannedRows those that need a
 * plan of the whole picture, and MakeWholeResult picks between them and goes down the picture in
 * bands. Both row methods draw from a copy of the generator, so the PassCopy stays unchanged.
 */
#include "engine/pass_copy.h"

#include <algorithm>

#include "engine/row_view.h"
#include "picture/dib_image.h"
#include "picture/dib_layout.h"

namespace {

// Top rows a band of the whole result has: small enough that a stop is quick, large enough
// that the effect still splits it over the cores.
constexpr int kWholeBandRows = 256;

}  // namespace

void PassCopy::RunRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, fx::HsvPixel* pLast) const
{
    *pLast = start;
    if (!pEffect)
        return;
    RandomGenerator own = random;
    pEffect->pRows(Pass(own, pLast), pSrc, pDst, nWidth, nHeight);
}

void PassCopy::MakePlannedRows(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight, int nFirst,
                               int nLast) const
{
    RandomGenerator own = random;
    // The copy is moved on by the count of draws listed for nFirst, so a band starting at row 256
    // does not repeat the draws of row 0.
    if (!plan.drawsBefore.empty())
        own.Skip(static_cast<unsigned long long>(plan.drawsBefore[nFirst]));
    fx::HsvPixel last = start;
    pEffect->pPlannedRows(Pass(own, &last), plan, pSrc, pDstRows, nWidth, nHeight, nFirst, nLast);
}

bool MakeWholeResult(const PassCopy& pass, const DibImage& source, DibImage& work, const std::atomic<bool>* pStop)
{
    if (!pass.pEffect)
        return false;
    const int nWidth = source.Width();
    const int nHeight = source.Height();
    const size_t nStride = source.Stride();
    if (pass.Planned()) {
        for (int nFirst = 0; nFirst < nHeight; nFirst += kWholeBandRows) {
            // Looked at once before each band: a height of 600 makes bands of 256, 256 and 88
            // rows. Relaxed order is enough, as the flag is used only to stop.
            if (pStop && pStop->load(std::memory_order_relaxed))
                return false;
            pass.MakePlannedRows(source.Bits(), DibRow(work.Bits(), nStride, nFirst), nWidth, nHeight, nFirst,
                                 std::min(nHeight, nFirst + kWholeBandRows));
        }
        return true;
    }
    if (pass.pEffect->nRowReach < 0)
        return false;
    const int nReach = pass.pEffect->nRowReach;
    for (int nTop = 0; nTop < nHeight; nTop += kWholeBandRows) {
        if (pStop && pStop->load(std::memory_order_relaxed))
            return false;
        // A band's view reaches its neighbours' rows, and the effect writes the band's alone.
        const RowView view = ViewOfTopRows(nHeight, nReach, nTop, std::min(nHeight, nTop + kWholeBandRows));
        // With a reach of 1, a view of two rows has no row with a neighbour on both sides. Such a
        // band is passed over and its rows in work stay as they were.
        if (view.nEnd - view.nBegin <= 2 * nReach)
            continue;
        fx::HsvPixel last;
        pass.RunRows(DibRow(source.Bits(), nStride, view.nBegin), DibRow(work.Bits(), nStride, view.nBegin), nWidth,
                     view.nEnd - view.nBegin, &last);
    }
    return true;
}
