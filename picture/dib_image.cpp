/*
 * Owns the pixel memory of a 24-bit picture from allocation to release. Both factories go through
 * Make, which takes pictures of 4 MiB or more from the mapping pool and smaller ones from calloc.
 * A non-zero m_nMappedBytes records the first case, and the destructor picks the matching release
 * by it.
 */
#include "picture/dib_image.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>

#include "picture/mapping_pool.h"
#include "picture/row_bands.h"

namespace {

// Large pictures come from mmap so that transparent huge pages can be asked for:
// the first touch of fresh memory otherwise costs more than any effect.
constexpr size_t kMapThreshold = size_t(4) << 20;

// Zeroing a large picture is a pass at memory speed: both cores' share of the bandwidth.
void ZeroBytes(uint8_t* p, size_t nBytes)
{
    constexpr size_t kChunk = size_t(1) << 20;
    // Rounded up, so a part chunk counts: 9.5 MiB makes 10 chunks, and the min below cuts the last
    // to half a MiB. Under 8 chunks there is a single band, on the calling thread.
    const int nChunks = static_cast<int>((nBytes + kChunk - 1) / kChunk);
    ForEachRowBand(nChunks, 4, [&](int nFirst, int nLast) {
        const size_t nBegin = static_cast<size_t>(nFirst) * kChunk;
        const size_t nEnd = std::min(nBytes, static_cast<size_t>(nLast) * kChunk);
        std::memset(p + nBegin, 0, nEnd - nBegin);
    });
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
    // A kept mapping may hold old bytes in the padding. Width 5 has 15 pixel bytes in a stride of
    // 16, so one byte per row is cleared.
    if (pDib && pDib->m_nStride > nPixelBytes)
        for (int i = 0; i < nHeight; ++i)
            std::memset(DibRow(pDib->m_pBits, pDib->m_nStride, i) + nPixelBytes, 0, pDib->m_nStride - nPixelBytes);
    return pDib;
}

// Must keep the same limits and threshold as Make: the pool matches mappings by exact size, so
// memory prepared for any other size would be dropped, not used.
size_t DibImage::MappedBytes(int nWidth, int nHeight)
{
    if (nWidth < 1 || nHeight < 1)
        return 0;
    const size_t nStride = DibStride(nWidth);
    if (nStride > kMaxBytes / static_cast<size_t>(nHeight))
        return 0;
    const size_t nBytes = nStride * static_cast<size_t>(nHeight);
    return nBytes >= kMapThreshold ? MappedSize(nBytes) : 0;
}

std::unique_ptr<DibImage> DibImage::Make(int nWidth, int nHeight, bool bClear)
{
    if (nWidth < 1 || nHeight < 1)
        return nullptr;
    const size_t nStride = DibStride(nWidth);
    // Dividing avoids overflow in the product; nHeight is at least 1 here. For 1000 rows the
    // largest stride let through is 2147483.
    if (nStride > kMaxBytes / static_cast<size_t>(nHeight))
        return nullptr;
    const size_t nBytes = nStride * static_cast<size_t>(nHeight);

    std::unique_ptr<DibImage> pDib(new (std::nothrow) DibImage);
    if (!pDib)
        return nullptr;
    if (nBytes >= kMapThreshold) {
        const size_t nMapped = MappedSize(nBytes);
        bool bZero = false;
        void* p = TakeMapping(nMapped, &bZero);
        // The half-built picture is destroyed here with m_pBits still null, which free accepts.
        if (!p)
            return nullptr;
        if (bClear && !bZero)
            ZeroBytes(static_cast<uint8_t*>(p), nMapped);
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
    // A single row is simply cleared twice and the loop below is skipped. Padding is left alone.
    std::memset(DibRow(m_pBits, m_nStride, 0), 0, nRowBytes);
    std::memset(DibRow(m_pBits, m_nStride, m_nHeight - 1), 0, nRowBytes);
    for (int i = 1; i < m_nHeight - 1; ++i) {
        uint8_t* pRow = DibRow(m_pBits, m_nStride, i);
        std::memset(pRow, 0, 3);
        std::memset(pRow + nRowBytes - 3, 0, 3);
    }
}
