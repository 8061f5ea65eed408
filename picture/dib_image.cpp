#include "picture/dib_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include <sys/mman.h>

#include "picture/row_bands.h"

namespace {

// Large pictures come from mmap so that transparent huge pages can be asked for:
// the first touch of fresh memory otherwise costs more than any effect.
constexpr size_t kMapThreshold = size_t(4) << 20;
// Mappings are whole huge pages, so every byte of a picture can sit in one.
constexpr size_t kHugePage = size_t(2) << 20;

// The last two large pictures' memory (a source and a result), kept when they are deleted:
// opening the next photo or redoing an effect then writes into pages that are already
// there instead of faulting in fresh ones (which can wait on the kernel compacting memory
// for a huge page).
struct SpareMappings {
    struct Mapping {
        void* p = nullptr;
        size_t nBytes = 0;
    };
    std::mutex mutex;
    Mapping slots[2];
};

SpareMappings& Spares()
{
    static SpareMappings* pSpares = new SpareMappings;  // lives until the process ends
    return *pSpares;
}

// Zeroing a large picture is a pass at memory speed: both cores' share of the bandwidth.
void ZeroBytes(uint8_t* p, size_t nBytes)
{
    constexpr size_t kChunk = size_t(1) << 20;
    const int nChunks = static_cast<int>((nBytes + kChunk - 1) / kChunk);
    ForEachRowBand(nChunks, 4, [&](int nFirst, int nLast) {
        const size_t nBegin = static_cast<size_t>(nFirst) * kChunk;
        const size_t nEnd = std::min(nBytes, static_cast<size_t>(nLast) * kChunk);
        std::memset(p + nBegin, 0, nEnd - nBegin);
    });
}

size_t MappedSize(size_t nBytes)
{
    return (nBytes + kHugePage - 1) & ~(kHugePage - 1);
}

// A mapping of nMapped bytes, all zero when bClear (fresh pages always are); nullptr when
// refused.
void* TakeMapping(size_t nMapped, bool bClear)
{
    SpareMappings& spares = Spares();
    void* pKept = nullptr;
    {
        std::lock_guard<std::mutex> lock(spares.mutex);
        for (SpareMappings::Mapping& slot : spares.slots)
            if (slot.p && slot.nBytes == nMapped) {
                pKept = slot.p;
                slot = {};
                break;
            }
        // Pictures of another size now: what is kept would only add to the peak.
        if (!pKept)
            for (SpareMappings::Mapping& slot : spares.slots)
                if (slot.p) {
                    munmap(slot.p, slot.nBytes);
                    slot = {};
                }
    }
    if (pKept) {
        if (bClear)
            ZeroBytes(static_cast<uint8_t*>(pKept), nMapped);
        return pKept;
    }
    void* p = mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    madvise(p, nMapped, MADV_HUGEPAGE);  // a hint: failure only costs speed
    return p;
}

void GiveBackMapping(void* p, size_t nMapped)
{
    SpareMappings& spares = Spares();
    std::lock_guard<std::mutex> lock(spares.mutex);
    // The newest first; the older of two kept mappings makes room.
    if (spares.slots[1].p)
        munmap(spares.slots[1].p, spares.slots[1].nBytes);
    spares.slots[1] = spares.slots[0];
    spares.slots[0] = {p, nMapped};
}

}  // namespace

std::unique_ptr<DibImage> DibImage::Create(int nWidth, int nHeight)
{
    return Make(nWidth, nHeight, true);
}

std::unique_ptr<DibImage> DibImage::CreateForOverwrite(int nWidth, int nHeight)
{
    std::unique_ptr<DibImage> pDib = Make(nWidth, nHeight, false);
    const size_t nPixelBytes = static_cast<size_t>(nWidth) * 3;
    if (pDib && pDib->m_nStride > nPixelBytes)
        for (int i = 0; i < nHeight; ++i)
            std::memset(DibRow(pDib->m_pBits, pDib->m_nStride, i) + nPixelBytes, 0, pDib->m_nStride - nPixelBytes);
    return pDib;
}

std::unique_ptr<DibImage> DibImage::Make(int nWidth, int nHeight, bool bClear)
{
    if (nWidth < 1 || nHeight < 1)
        return nullptr;
    const size_t nStride = DibStride(nWidth);
    if (nStride > kMaxBytes / static_cast<size_t>(nHeight))
        return nullptr;
    const size_t nBytes = nStride * static_cast<size_t>(nHeight);

    std::unique_ptr<DibImage> pDib(new (std::nothrow) DibImage);
    if (!pDib)
        return nullptr;
    if (nBytes >= kMapThreshold) {
        const size_t nMapped = MappedSize(nBytes);
        void* p = TakeMapping(nMapped, bClear);
        if (!p)
            return nullptr;
        pDib->m_pBits = static_cast<uint8_t*>(p);
        pDib->m_nMappedBytes = nMapped;
    } else {
        pDib->m_pBits = static_cast<uint8_t*>(std::calloc(nBytes, 1));
        if (!pDib->m_pBits)
            return nullptr;
    }
    pDib->m_nWidth = nWidth;
    pDib->m_nHeight = nHeight;
    pDib->m_nStride = nStride;
    return pDib;
}

DibImage::~DibImage()
{
    if (m_nMappedBytes)
        GiveBackMapping(m_pBits, m_nMappedBytes);
    else
        std::free(m_pBits);
}

void DibImage::Clear()
{
    ZeroBytes(m_pBits, SizeBytes());
}

void DibImage::ClearBorder()
{
    if (m_nHeight == 0)
        return;
    const size_t nRowBytes = static_cast<size_t>(m_nWidth) * 3;
    std::memset(DibRow(m_pBits, m_nStride, 0), 0, nRowBytes);
    std::memset(DibRow(m_pBits, m_nStride, m_nHeight - 1), 0, nRowBytes);
    for (int i = 1; i < m_nHeight - 1; ++i) {
        uint8_t* pRow = DibRow(m_pBits, m_nStride, i);
        std::memset(pRow, 0, 3);
        std::memset(pRow + nRowBytes - 3, 0, 3);
    }
}
