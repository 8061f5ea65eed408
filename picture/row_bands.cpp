#include "picture/row_bands.h"

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "picture/helper_thread.h"

namespace {

int ThreadsFromEnvironment()
{
    if (const char* pszValue = std::getenv("LUMETTO_THREADS")) {
        char* pEnd = nullptr;
        const long nValue = std::strtol(pszValue, &pEnd, 10);
        if (pEnd != pszValue && *pEnd == '\0' && nValue >= 1)
            return static_cast<int>(std::min(nValue, 64L));
    }
    const unsigned nCores = std::thread::hardware_concurrency();
    return nCores ? static_cast<int>(std::min(nCores, 64u)) : 1;
}

// Set while a thread runs a band: a call from inside a band runs on that thread.
thread_local bool t_bInBand = false;

class InBand {
public:
    InBand() { t_bInBand = true; }
    ~InBand() { t_bInBand = false; }
};

// Workers made once and parked between calls; the caller runs band 0 itself.
class RowBandPool {
public:
    explicit RowBandPool(int nThreads)
    {
        // As many workers as the system gives; with none the calls run on their own thread.
        try {
            for (int i = 1; i < nThreads; ++i) {
                StartHelperThread([this, i] { WorkerLoop(i); }).detach();
                ++m_nWorkers;
            }
        } catch (const std::system_error&) {
        }
    }

    int Threads() const { return m_nWorkers + 1; }

    // False when another thread's call holds the pool; the caller then runs alone.
    bool TryRun(int nRows, int nBands, RowBandFunc pFunc, void* pContext)
    {
        std::unique_lock<std::mutex> busy(m_busy, std::try_to_lock);
        if (!busy.owns_lock())
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_nRows = nRows;
            m_nBands = nBands;
            m_pFunc = pFunc;
            m_pContext = pContext;
            m_nPending = nBands - 1;
            ++m_nGeneration;
        }
        m_wake.notify_all();
        {
            const InBand inBand;
            RunBand(0);
        }
        std::unique_lock<std::mutex> lock(m_mutex);
        m_done.wait(lock, [this] { return m_nPending == 0; });
        return true;
    }

private:
    void RunBand(int nBand) const
    {
        const long long nRows = m_nRows;
        const int nBegin = static_cast<int>(nRows * nBand / m_nBands);
        const int nEnd = static_cast<int>(nRows * (nBand + 1) / m_nBands);
        m_pFunc(m_pContext, nBegin, nEnd);
    }

    void WorkerLoop(int nIndex)
    {
        t_bInBand = true;
        unsigned long long nSeen = 0;
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [&] { return m_nGeneration != nSeen; });
            nSeen = m_nGeneration;
            if (nIndex >= m_nBands)
                continue;
            lock.unlock();
            RunBand(nIndex);
            lock.lock();
            if (--m_nPending == 0)
                m_done.notify_one();
        }
    }

    int m_nWorkers = 0;
    std::mutex m_busy;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    unsigned long long m_nGeneration = 0;
    int m_nRows = 0;
    int m_nBands = 0;
    int m_nPending = 0;
    RowBandFunc m_pFunc = nullptr;
    void* m_pContext = nullptr;
};

// The pool lives until the process ends: joining parked workers at exit would only cost time.
RowBandPool* PoolForThisProcess()
{
    static RowBandPool* const s_pPool = new RowBandPool(RowBandThreads());
    return s_pPool;
}

}  // namespace

int RowBandThreads()
{
    static const int nThreads = ThreadsFromEnvironment();
    return nThreads;
}

void ForEachRowBandRaw(int nRows, int nMinRows, RowBandFunc pFunc, void* pContext)
{
    if (nRows <= 0)
        return;
    int nBands = std::min(RowBandThreads(), std::max(1, nRows / std::max(1, nMinRows)));
    if (nBands > 1 && !t_bInBand) {
        RowBandPool* pPool = PoolForThisProcess();
        nBands = std::min(nBands, pPool->Threads());
        if (nBands > 1 && pPool->TryRun(nRows, nBands, pFunc, pContext))
            return;
    }
    pFunc(pContext, 0, nRows);
}

