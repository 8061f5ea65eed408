/*
 * Runs the pass from the source into a scratch picture, then copies finished rows back over the
 * source. A step's last rows wait in a second picture, because the next step still reads their old
 * pixels as neighbours. Steps therefore run from the top down without gaps, and the one that
 * reaches the picture's height leaves nothing waiting.
 */
#include "engine/in_place_result.h"

#include <cstring>

#include "engine/pass_copy.h"
#include "picture/dib_layout.h"

bool InPlaceResult::Create(int nWidth, int nReach)
{
    m_nReach = nReach;
    // Zeroed, and the effects never write the side columns: they stay black.
    m_pScratch = DibImage::Create(nWidth, kMaxStepRows + 2 * nReach);
    m_pWaiting = nReach > 0 ? DibImage::Create(nWidth, nReach) : nullptr;
    return m_pScratch && (nReach == 0 || m_pWaiting);
}

int InPlaceResult::Step(const PassCopy& pass, DibImage& source, int nTopBegin, int nTopEnd, fx::HsvPixel* pLast)
{
    const int nHeight = source.Height();
    const size_t nStride = source.Stride();
    const RowView view = ViewOfTopRows(nHeight, m_nReach, nTopBegin, nTopEnd);
    *pLast = pass.start;
    // With 2 * m_nReach rows or fewer, no row has m_nReach neighbours on both sides; the pass is
    // skipped and *pLast keeps pass.start.
    if (view.nEnd - view.nBegin > 2 * m_nReach)
        pass.RunRows(DibRow(source.Bits(), nStride, view.nBegin), m_pScratch->Bits(), source.Width(),
                     view.nEnd - view.nBegin, pLast);
    // The rows the last step held back are no longer read: they go in first.
    for (int i = 0; i < m_nWaiting; ++i)
        PutRow(source, m_nWaitingFrom + i, DibRow(m_pWaiting->Bits(), nStride, i));
    // With reach 2 and height 600, step [0, 256) finishes rows 0 to 253 and holds back 254 and
    // 255; step [256, 512) stores those two first and returns 510.
    const int nFinal = nTopEnd == nHeight ? nHeight : nTopEnd - m_nReach;
    for (int nTop = nTopBegin; nTop < nTopEnd; ++nTop) {
        const uint8_t* pMade = DibRow(m_pScratch->Bits(), nStride, nHeight - 1 - nTop - view.nBegin);
        if (nTop < nFinal)
            PutRow(source, nTop, pMade);
        else
            std::memcpy(DibRow(m_pWaiting->Bits(), nStride, nTop - nFinal), pMade, nStride);
    }
    m_nWaitingFrom = nFinal;
    m_nWaiting = nTopEnd - nFinal;
    return nFinal;
}

void InPlaceResult::PutRow(DibImage& source, int nTop, const uint8_t* pMade) const
{
    const int nHeight = source.Height();
    uint8_t* pRow = DibRow(source.Bits(), source.Stride(), nHeight - 1 - nTop);
    // The border stays black, as the whole-picture pass leaves it.
    if (m_nReach > 0 && IsBorderRow(nHeight, m_nReach, nTop))
        std::memset(pRow, 0, source.Stride());
    else
        std::memcpy(pRow, pMade, source.Stride());
}
