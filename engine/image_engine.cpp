#include "engine/image_engine.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "effects/adjust_hsv.h"
#include "effects/auto_levels.h"
#include "effects/convolve.h"
#include "effects/effect_type.h"
#include "effects/frame.h"
#include "effects/glass.h"
#include "effects/pencil.h"
#include "picture/dib_layout.h"
#include "settings/effect_params.h"

CImageEngine::CImageEngine(std::optional<unsigned> fixedSeed)
{
    m_nWidth = 0;
    m_nHeight = 0;
    m_pSource = std::make_unique<CBitmap>();
    m_pWork = std::make_unique<CBitmap>();
    m_nType = EFFECT_SHARP;
    for (const EffectParams& effect : kEffectParams) {
        for (size_t i = 0; i < effect.params.size(); ++i)
            m_effectValues[effect.nType][i] = effect.params[i].nDefault;
        if (effect.pInitialKernel)
            std::copy_n(effect.pInitialKernel, 9, m_effectKernels[effect.nType]);
    }
    m_pRandom = std::make_unique<int[]>(fx::kRandomTableSize);
    StartRandom(fixedSeed);
}

CImageEngine::~CImageEngine()
{
    DropPassBehind();
    m_pSource.reset();
    m_pWork.reset();
    m_pRandom.reset();
}

void CImageEngine::StartRandom(std::optional<unsigned> fixedSeed)
{
    m_random.FixSeed(fixedSeed);
    m_random.Seed(m_random.ClockSeed());
    FillRandomTable();
}

void CImageEngine::FillRandomTable()
{
    for (int i = 0; i < fx::kRandomTableSize; ++i)
        m_pRandom[i] = m_random.Next();
}

void CImageEngine::ReseedTable()
{
    m_nGlassSeed = m_random.ClockSeed();
    m_random.Seed(m_nGlassSeed);
    FillRandomTable();
}

int* CImageEngine::EffectValues(int nType)
{
    // Row 0 numbers no effect: an unknown type gets that row of this engine, never shared.
    return m_effectValues[nType > 0 && nType < EFFECT_TYPE_END ? nType : 0];
}

const int* CImageEngine::EffectValues(int nType) const
{
    return const_cast<CImageEngine*>(this)->EffectValues(nType);
}

const double* CImageEngine::EffectKernel(int nType) const
{
    return m_effectKernels[nType > 0 && nType < EFFECT_TYPE_END ? nType : 0];
}

bool CImageEngine::CreateDib(CBitmap* pHolder, int nWidth, int nHeight)
{
    // A picture of the same size is cleared in place: the same all-black picture,
    // without paying for fresh pages again.
    DibImage* pOld = pHolder->GetDib();
    if (pOld && pOld->Width() == nWidth && pOld->Height() == nHeight) {
        pOld->Clear();
        return true;
    }
    pHolder->DeleteObject();
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    if (!pDib)
        return false;
    pHolder->Attach(std::move(pDib));
    return true;
}

int CImageEngine::Process()
{
    DropPassBehind();
    BITMAP source;
    if (!m_pSource->GetObject(&source))
        return 0;
    m_nWidth = source.bmWidth;
    m_nHeight = source.bmHeight;
    if (!PrepareWork())
        return 0;
    BITMAP work;
    m_pWork->GetObject(&work);
    ProcessRows(source.bmBits, work.bmBits, m_nWidth, m_nHeight);
    return 0;
}

void CImageEngine::ProcessRows(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    const EffectParams* pEffect = FindEffectParams(m_nType);
    if (!pEffect)
        return;  // unknown type: the working picture stays black
    if (pEffect->bReseedsTable)
        ReseedTable();
    fx::HsvPixel last;
    RunRows(*pEffect, m_random, pSrc, pDst, nWidth, nHeight, &last);
    m_nHue = last.nHue;
    m_nSat = last.nSat;
    m_nVal = last.nVal;
}

PassCopy CImageEngine::CopyPass() const
{
    PassCopy pass;
    pass.pEffect = FindEffectParams(m_nType);
    std::copy_n(EffectValues(m_nType), kMaxEffectParams, pass.values);
    std::copy_n(EffectKernel(m_nType), 9, pass.kernel);
    pass.start = {m_nHue, m_nSat, m_nVal};
    pass.randomTable.assign(m_pRandom.get(), m_pRandom.get() + fx::kRandomTableSize);
    pass.random = m_random;
    return pass;
}

const PassCopy& CImageEngine::BeginPassBehind()
{
    DropPassBehind();
    if (const DibImage* pSource = m_pSource->GetDib()) {
        m_nWidth = pSource->Width();
        m_nHeight = pSource->Height();
    }
    const EffectParams* pEffect = FindEffectParams(m_nType);
    const bool bPlanned = pEffect && pEffect->pPlannedRows;
    // What the whole pass changes in the engine before its rows: a glass pass's new table.
    if (bPlanned && pEffect->bReseedsTable)
        ReseedTable();
    m_pPassBehind = std::make_unique<PassCopy>(CopyPass());
    PassCopy& pass = *m_pPassBehind;
    if (bPlanned && pEffect->pPlan)
        if (const DibImage* pSource = m_pSource->GetDib()) {
            fx::HsvPixel last;
            RandomGenerator unused = pass.random;
            pEffect->pPlan(pass.Pass(unused, &last), pSource->Bits(), pSource->Width(), pSource->Height(),
                           &pass.plan);
        }
    // ... and after them: the draws its rows take.
    if (!pass.plan.drawsBefore.empty())
        m_random.Skip(static_cast<unsigned long long>(pass.plan.drawsBefore.back()));
    return pass;
}

void CImageEngine::StartWorkBehind()
{
    TakeWorkBack(m_workBehind.Stop());
    const DibImage* pSource = m_pSource->GetDib();
    if (!m_pPassBehind || !pSource || !PrepareWork())
        return;
    // The helper owns the working picture until CompleteWorkBehind or a stop takes it back.
    m_workBehind.Start(*m_pPassBehind, *pSource, m_pWork->Detach());
}

void CImageEngine::CompleteWorkBehind()
{
    if (!m_pPassBehind)
        return;
    const bool bMade = TakeWorkBack(m_workBehind.Finish());
    if (!bMade) {
        const DibImage* pSource = m_pSource->GetDib();
        if (pSource && PrepareWork())
            MakeWholeResult(*m_pPassBehind, *pSource, *m_pWork->GetDib(), nullptr);
    }
    m_pPassBehind.reset();
}

void CImageEngine::DropPassBehind()
{
    TakeWorkBack(m_workBehind.Stop());
    m_pPassBehind.reset();
}

bool CImageEngine::TakeWorkBack(CWorkBehind::Made made)
{
    if (made.pWork)
        m_pWork->Attach(std::move(made.pWork));
    return made.bMade;
}

void CImageEngine::RunRows(const EffectParams& effect, RandomGenerator& random, const uint8_t* pSrc, uint8_t* pDst,
                           int nWidth, int nHeight, fx::HsvPixel* pLast) const
{
    *pLast = {m_nHue, m_nSat, m_nVal};
    const EffectPass pass{EffectValues(m_nType), EffectKernel(m_nType), random.Draw(), m_pRandom.get(), pLast};
    effect.pRows(pass, pSrc, pDst, nWidth, nHeight);
}

int CImageEngine::RowReach() const
{
    const EffectParams* pEffect = FindEffectParams(m_nType);
    return pEffect ? pEffect->nRowReach : -1;
}

void CImageEngine::PrepareMemoryFor(int nWidth, int nHeight)
{
    PrepareBeforeLoad(nWidth, nHeight, PicturesAhead(nWidth, nHeight, true, 1));
}

void CImageEngine::PrepareBeforeLoad(int nWidth, int nHeight, int nCount)
{
    // LoadJpeg gives the source back first: memory of that size is there already. Until it
    // does, the current source is still held: only the new one's memory, so that no more
    // pictures are held at once than in a load.
    const DibImage* pSource = m_pSource->GetDib();
    if (pSource && pSource->Width() == nWidth && pSource->Height() == nHeight)
        --nCount;
    else if (pSource)
        nCount = std::min(nCount, 1);
    if (nCount > 0)
        m_ahead.Prepare(nWidth, nHeight, nCount);
}

int CImageEngine::PicturesAhead(int nWidth, int nHeight, bool bSingleScan, int nOrientation) const
{
    switch (m_memoryAhead) {
    case MemoryAheadUse::Off: return 0;
    case MemoryAheadUse::Source: return 1;
    case MemoryAheadUse::SourceAndResult: break;
    }
    // A picture turned upright is a new one of its own size; a file of several scans holds
    // its coefficients until the decode ends, so a result made ready now would add to the peak.
    if (!bSingleScan || (m_bAutoOrient && nOrientation != 1))
        return 1;
    if (m_follower.onStart && RowReach() >= 0)
        return m_follower.bResultInSource ? 1 : 2;
    // Process makes the result in the working picture when it has the size already.
    const DibImage* pWork = m_pWork->GetDib();
    return pWork && pWork->Width() == nWidth && pWork->Height() == nHeight ? 1 : 2;
}

EffectCoverage CImageEngine::CurrentCoverage() const
{
    const EffectParams* pEffect = FindEffectParams(m_nType);
    return pEffect ? pEffect->pCoverage(EffectValues(m_nType), m_nWidth, m_nHeight) : EffectCoverage::Nothing;
}

bool CImageEngine::PrepareWork()
{
    DibImage* pOld = m_pWork->GetDib();
    if (!pOld || pOld->Width() != m_nWidth || pOld->Height() != m_nHeight)
        return CreateDib(m_pWork.get(), m_nWidth, m_nHeight);
    // The same all-black picture that CreateDib would give, as far as anyone can see: what
    // the effect is about to write over need not be cleared first (a whole pass over
    // memory). Row padding is never written by anything and stays zero.
    switch (CurrentCoverage()) {
    case EffectCoverage::Everything:
        break;
    case EffectCoverage::Interior:
        pOld->ClearBorder();
        break;
    case EffectCoverage::Nothing:
        pOld->Clear();
        break;
    }
    return true;
}

int CImageEngine::SetParams(int nFirst, int nSecond, int nThird)
{
    if (nFirst < 0 || nFirst > 100)
        return 0;
    const EffectParams* pEffect = FindEffectParams(m_nType);
    if (!pEffect || !pEffect->bTakesSliders)
        return 0;
    const int nRows[3] = {nFirst, nSecond, nThird};
    int* pValues = EffectValues(m_nType);
    for (size_t i = 0; i < pEffect->params.size(); ++i)
        if (pEffect->params[i].nSlot != SLOT_KIND)
            pValues[i] = nRows[pEffect->params[i].nSlot];
    if (pEffect->pRetune)
        pEffect->pRetune(pValues, m_effectKernels[m_nType]);
    if (m_pStoredSettings && pEffect->bSetParamsStores)
        for (size_t i = 0; i < pEffect->params.size(); ++i)
            if (int32_t* pStored = StoredEffectValue(*m_pStoredSettings, m_nType, i))
                *pStored = pValues[i];
    return 1;
}

void CImageEngine::AttachSource(std::unique_ptr<DibImage> pDib)
{
    DropPassBehind();
    m_pSource->DeleteObject();
    m_metadata = PhotoMetadata();
    if (!pDib)
        return;
    m_nWidth = pDib->Width();
    m_nHeight = pDib->Height();
    m_pSource->Attach(std::move(pDib));
}

void CImageEngine::Convolve3x3(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                               const double* pKernel)
{
    fx::Convolve3x3(pSrc, pDst, nWidth, nHeight, pKernel);
}

void CImageEngine::PencilSketch(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                                int nEdge, int nDensity)
{
    fx::PencilSketch(pSrc, pDst, nWidth, nHeight, nEdge, nDensity);
}

void CImageEngine::AdjustHsv(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    const int* pValues = EffectValues(EFFECT_SATURATION);
    const fx::HsvPixel last = fx::AdjustHsv(pSrc, pDst, nWidth, nHeight, pValues[0], pValues[1], pValues[2]);
    m_nHue = last.nHue;
    m_nSat = last.nSat;
    m_nVal = last.nVal;
}

void CImageEngine::AutoLevels(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    fx::AutoLevels(pSrc, pDst, nWidth, nHeight);
}

void CImageEngine::DrawFrame(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, int nKind)
{
    fx::DrawFrame(pSrc, pDst, nWidth, nHeight, nKind, m_random.Draw());
}

void CImageEngine::GlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    ReseedTable();
    const int nCount = fx::GlassTileCount(m_nGlassKind);
    if (nCount == 0)
        return;  // unknown kind: the table is refilled, the picture stays black
    PaintGlassTiles(pSrc, pDst, nWidth, nHeight, nCount);
}

void CImageEngine::PaintGlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight,
                                   int nCount)
{
    fx::PaintGlassTiles(pSrc, pDst, nWidth, nHeight, nCount, m_nGlassDepth, m_pRandom.get());
}
