// Pictures' memory made known on a helper thread before their writer gets there: the first
// touch of fresh memory costs more than decoding into it. Pages are faulted in the order a
// decoder fills a bottom-up picture, its top rows (the end of the memory) first, by
// MADV_POPULATE_WRITE, which leaves the bytes as they are, so the writer may already be at
// work in the same memory. Where the kernel lacks it, the pages are written with zeros, but
// only while no picture has been given the memory.
#pragma once

#include <atomic>
#include <thread>

#include "picture/mapping_pool.h"

class MemoryAhead {
public:
    MemoryAhead() = default;
    ~MemoryAhead() { Stop(); }
    MemoryAhead(const MemoryAhead&) = delete;
    MemoryAhead& operator=(const MemoryAhead&) = delete;

    // Starts making the memory of nCount pictures of this size known, counting what the
    // pool keeps of that size; a call for what is still on its way does nothing. Pictures
    // too small to be mapped need nothing.
    void Prepare(int nWidth, int nHeight, int nCount);
    // Within one huge page's step.
    void Stop();
    // The decoder has written nTopBytes at the end of the picture at pBits: memory it is
    // about to reach is left to it, as faulting it twice at once would waste the work.
    void WriterReached(const uint8_t* pBits, size_t nTopBytes);

    // Faults in by writing zeros, as where the kernel lacks MADV_POPULATE_WRITE (the tests
    // take that way too).
    static void WriteZeros(bool bWrite);

private:
    void Walk(const std::stop_token& stop);
    // Where entry i's walk goes on below: under nEnd, and clear of the writer.
    size_t StepEnd(size_t i, size_t nEnd) const;
    void StepOn(size_t i, size_t nBegin, size_t nEnd);

    int m_nWidth = 0, m_nHeight = 0, m_nCount = 0;
    size_t m_nUsed = 0;  // the bytes of each picture, which is all that is touched
    PoolWalk m_walk;
    std::atomic<bool> m_bWalking{false};
    std::atomic<const uint8_t*> m_pWriterBits{nullptr};
    std::atomic<size_t> m_nWriterTopBytes{0};
    std::jthread m_thread;
};
