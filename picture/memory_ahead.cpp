#include "picture/memory_ahead.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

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
    m_pWriterBits = nullptr;
    m_nWriterTopBytes = 0;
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

void MemoryAhead::WriteZeros(bool bWrite)
{
    g_bWriteZeros = bWrite;
}

void MemoryAhead::WriterReached(const uint8_t* pBits, size_t nTopBytes)
{
    m_nWriterTopBytes.store(nTopBytes, std::memory_order_relaxed);
    m_pWriterBits.store(pBits, std::memory_order_relaxed);
}

size_t MemoryAhead::StepEnd(size_t i, size_t nEnd) const
{
    // Two huge pages: as far as a decoder gets while one is faulted in.
    constexpr size_t kLead = 2 * kHugePage;
    if (m_pWriterBits.load(std::memory_order_relaxed) != m_walk.entries[i].p)
        return nEnd;
    const size_t nWriter = m_nWriterTopBytes.load(std::memory_order_relaxed) + kLead;
    if (nWriter >= m_nUsed)
        return 0;
    return std::min(nEnd, (m_nUsed - nWriter) & ~(kHugePage - 1));
}

void MemoryAhead::Walk(const std::stop_token& stop)
{
    try {
        // One huge page a step, from the top rows down, each picture's in turn: a source and
        // the result an effect makes close behind its decoder are wanted at the same pace.
        const size_t nTop = (m_nUsed + PageSize() - 1) & ~(PageSize() - 1);
        std::vector<size_t> ends(m_walk.entries.size(), nTop);
        bool bLeft = true;
        while (bLeft && !stop.stop_requested()) {
            bLeft = false;
            for (size_t i = 0; i < ends.size() && !stop.stop_requested(); ++i) {
                const size_t nEnd = StepEnd(i, ends[i]);
                if (nEnd == 0) {
                    ends[i] = 0;
                    continue;
                }
                const size_t nBegin = (nEnd - 1) & ~(kHugePage - 1);
                StepOn(i, nBegin, nEnd);
                ends[i] = nBegin;
                bLeft |= nBegin > 0;
            }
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
