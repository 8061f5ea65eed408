#include "picture/memory_ahead.h"

#include <cerrno>
#include <cstring>
#include <exception>
#include <system_error>

#include <sys/mman.h>
#include <unistd.h>

#include "picture/dib_image.h"
#include "picture/helper_thread.h"

// Older headers lack it; older kernels answer EINVAL.
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23
#endif

namespace {

// Set once the kernel has refused MADV_POPULATE_WRITE.
std::atomic<bool> g_bWriteZeros{false};

size_t PageSize()
{
    static const size_t nPage = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    return nPage;
}

bool Resident(const uint8_t* pPage)
{
    unsigned char state = 0;
    return mincore(const_cast<uint8_t*>(pPage), PageSize(), &state) == 0 && (state & 1);
}

}  // namespace

void MemoryAhead::Prepare(int nWidth, int nHeight, int nCount)
{
    if (m_bWalking && nWidth == m_nWidth && nHeight == m_nHeight && nCount == m_nCount)
        return;
    Stop();
    const size_t nMapped = DibImage::MappedBytes(nWidth, nHeight);
    if (nMapped == 0 || nCount < 1)
        return;
    m_nWidth = nWidth;
    m_nHeight = nHeight;
    m_nCount = nCount;
    m_nUsed = DibStride(nWidth) * static_cast<size_t>(nHeight);
    if (!StartPoolWalk(&m_walk, nMapped, nCount))
        return;
    m_bWalking = true;
    try {
        m_thread = StartHelperThread([this](std::stop_token stop) { Walk(stop); });
    } catch (const std::system_error&) {
        // No thread: the writers fault their pages in themselves.
        EndPoolWalk(&m_walk);
        m_bWalking = false;
    }
}

void MemoryAhead::Stop()
{
    if (m_thread.joinable()) {
        m_thread.request_stop();
        m_thread.join();
    }
}

void MemoryAhead::Walk(const std::stop_token& stop)
{
    try {
        // One huge page a step, from the top rows down, each picture's in turn: a source and
        // the result an effect makes close behind its decoder are wanted at the same pace.
        size_t nEnd = (m_nUsed + PageSize() - 1) & ~(PageSize() - 1);
        while (nEnd > 0 && !stop.stop_requested()) {
            const size_t nBegin = (nEnd - 1) & ~(kHugePage - 1);
            for (size_t i = 0; i < m_walk.entries.size() && !stop.stop_requested(); ++i)
                StepOn(i, nBegin, nEnd);
            nEnd = nBegin;
        }
    } catch (...) {
        // Only a lock can throw here; the writers fault in what is left.
    }
    EndPoolWalk(&m_walk);
    m_bWalking = false;
}

void MemoryAhead::StepOn(size_t i, size_t nBegin, size_t nEnd)
{
    const bool bWriteZeros = g_bWriteZeros;
    if (!BeginPoolStep(&m_walk, i, bWriteZeros, bWriteZeros))
        return;
    uint8_t* p = m_walk.entries[i].p;
    // Its top page there: the writer has got this far, or the memory is known already.
    if (!Resident(p + nEnd - PageSize())) {
        if (bWriteZeros)
            std::memset(p + nBegin, 0, nEnd - nBegin);
        else if (madvise(p + nBegin, nEnd - nBegin, MADV_POPULATE_WRITE) != 0 && errno == EINVAL)
            g_bWriteZeros = true;
    }
    EndPoolStep(&m_walk);
}
