#include "engine/pass_copy.h"

#include <algorithm>

#include "engine/in_place_result.h"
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
    const EffectPass pass{values, sharpKernel, softKernel, own.Draw(), randomTable.data(), pLast};
    pEffect->pRows(pass, pSrc, pDst, nWidth, nHeight);
}

bool MakeWholeResult(const PassCopy& pass, const DibImage& source, DibImage& work, const std::atomic<bool>* pStop)
{
    if (!pass.pEffect || pass.pEffect->nRowReach < 0)
        return false;
    const int nWidth = source.Width();
    const int nHeight = source.Height();
    const size_t nStride = source.Stride();
    const int nReach = pass.pEffect->nRowReach;
    for (int nTop = 0; nTop < nHeight; nTop += kWholeBandRows) {
        if (pStop && pStop->load(std::memory_order_relaxed))
            return false;
        // A band's view reaches its neighbours' rows, and the effect writes the band's alone.
        const RowView view = ViewOfTopRows(nHeight, nReach, nTop, std::min(nHeight, nTop + kWholeBandRows));
        if (view.nEnd - view.nBegin <= 2 * nReach)
            continue;
        fx::HsvPixel last;
        pass.RunRows(DibRow(source.Bits(), nStride, view.nBegin), DibRow(work.Bits(), nStride, view.nBegin), nWidth,
                     view.nEnd - view.nBegin, &last);
    }
    return true;
}
