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
#include "engine/random.h"
#include "picture/dib_layout.h"
#include "settings/app_settings.h"

namespace {

void FillRandomTable(int* pTable)
{
    for (int i = 0; i < fx::kRandomTableSize; ++i)
        pTable[i] = RandomNext();
}

}  // namespace

CImageEngine::CImageEngine()
{
    m_nWidth = 0;
    m_nHeight = 0;
    m_pSource = std::make_unique<CBitmap>();
    m_pWork = std::make_unique<CBitmap>();
    m_nType = EFFECT_SHARP;
    std::copy(std::begin(fx::kSoftKernel), std::end(fx::kSoftKernel), m_kernelSoft);
    std::copy(std::begin(fx::kSharpKernel), std::end(fx::kSharpKernel), m_kernelSharp);
    m_pRandom = std::make_unique<int[]>(fx::kRandomTableSize);
    RandomSeed(RandomClockSeed());
    FillRandomTable(m_pRandom.get());
}

CImageEngine::~CImageEngine()
{
    m_pSource.reset();
    m_pWork.reset();
    m_pRandom.reset();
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
    switch (m_nType) {
    case EFFECT_SHARP: Convolve3x3(pSrc, pDst, nWidth, nHeight, m_kernelSharp); break;
    case EFFECT_PENCIL: PencilSketch(pSrc, pDst, nWidth, nHeight, m_nEdge, m_nDensity); break;
    case EFFECT_SOFT: Convolve3x3(pSrc, pDst, nWidth, nHeight, m_kernelSoft); break;
    case EFFECT_SATURATION: AdjustHsv(pSrc, pDst, nWidth, nHeight); break;
    case EFFECT_AUTO: AutoLevels(pSrc, pDst, nWidth, nHeight); break;
    case EFFECT_FRAME: DrawFrame(pSrc, pDst, nWidth, nHeight, m_nFrameKind); break;
    case EFFECT_GLASS: GlassTiles(pSrc, pDst, nWidth, nHeight); break;
    default: break;  // unknown type: the working picture stays black
    }
}

int CImageEngine::RowReach() const
{
    switch (m_nType) {
    case EFFECT_SHARP:
    case EFFECT_PENCIL:
    case EFFECT_SOFT:
        return 1;
    case EFFECT_SATURATION:
        return 0;
    default:
        return -1;
    }
}

CImageEngine::Coverage CImageEngine::EffectCoverage() const
{
    switch (m_nType) {
    case EFFECT_SHARP:
    case EFFECT_PENCIL:
    case EFFECT_SOFT:
    case EFFECT_AUTO:
        return m_nWidth > 2 && m_nHeight > 2 ? Coverage::Interior : Coverage::Nothing;
    case EFFECT_SATURATION: return Coverage::Everything;
    case EFFECT_FRAME: return m_nFrameKind >= 0 && m_nFrameKind <= 7 ? Coverage::Everything : Coverage::Nothing;
    case EFFECT_GLASS: return fx::GlassTileCount(m_nGlassKind) ? Coverage::Everything : Coverage::Nothing;
    default: return Coverage::Nothing;
    }
}

bool CImageEngine::PrepareWork()
{
    DibImage* pOld = m_pWork->GetDib();
    if (!pOld || pOld->Width() != m_nWidth || pOld->Height() != m_nHeight)
        return CreateDib(m_pWork.get(), m_nWidth, m_nHeight);
    // The same all-black picture that CreateDib would give, as far as anyone can see: what
    // the effect is about to write over need not be cleared first (a whole pass over
    // memory). Row padding is never written by anything and stays zero.
    switch (EffectCoverage()) {
    case Coverage::Everything:
        break;
    case Coverage::Interior:
        pOld->ClearBorder();
        break;
    case Coverage::Nothing:
        pOld->Clear();
        break;
    }
    return true;
}

int CImageEngine::SetParams(int nFirst, int nSecond, int nThird)
{
    if (nFirst < 0 || nFirst > 100)
        return 0;
    switch (m_nType) {
    case EFFECT_SHARP:
        fx::SharpKernelForDepth(nFirst, m_kernelSharp);
        return 1;
    case EFFECT_PENCIL:
        m_nEdge = nFirst;
        m_nDensity = nSecond;
        return 1;
    case EFFECT_SOFT:
        return 1;
    case EFFECT_SATURATION:
        AppSettings.Hue = nFirst;
        AppSettings.Saturation = nSecond;
        AppSettings.Value = nThird;
        return 1;
    default:
        return 0;
    }
}

void CImageEngine::AttachSource(std::unique_ptr<DibImage> pDib)
{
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
    const fx::HsvPixel last = fx::AdjustHsv(pSrc, pDst, nWidth, nHeight, AppSettings.Hue,
                                            AppSettings.Saturation, AppSettings.Value);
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
    fx::DrawFrame(pSrc, pDst, nWidth, nHeight, nKind, RandomNext);
}

void CImageEngine::GlassTiles(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight)
{
    m_nGlassSeed = RandomClockSeed();
    RandomSeed(m_nGlassSeed);
    FillRandomTable(m_pRandom.get());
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
