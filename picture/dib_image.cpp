#include "picture/dib_image.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/mman.h>

namespace {

// Large pictures come from mmap so that transparent huge pages can be asked for:
// the first touch of fresh memory otherwise costs more than any effect.
constexpr size_t kMapThreshold = size_t(4) << 20;

}  // namespace

std::unique_ptr<DibImage> DibImage::Create(int nWidth, int nHeight)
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
        void* p = mmap(nullptr, nBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
        madvise(p, nBytes, MADV_HUGEPAGE);  // a hint: failure only costs speed
        pDib->m_pBits = static_cast<uint8_t*>(p);
        pDib->m_nMappedBytes = nBytes;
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
        munmap(m_pBits, m_nMappedBytes);
    else
        std::free(m_pBits);
}

void DibImage::Clear()
{
    std::memset(m_pBits, 0, SizeBytes());
}
