#include "picture/row_bands.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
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

// Helper threads go to one call at a time; a call made meanwhile runs alone, as the cores
// are busy anyway.
std::atomic<bool> g_bHelpersTaken{false};

class HelpersTaken {
public:
    HelpersTaken() : m_bTaken(!g_bHelpersTaken.exchange(true, std::memory_order_acquire)) {}
    ~HelpersTaken()
    {
        if (m_bTaken)
            g_bHelpersTaken.store(false, std::memory_order_release);
    }
    HelpersTaken(const HelpersTaken&) = delete;
    HelpersTaken& operator=(const HelpersTaken&) = delete;
    explicit operator bool() const { return m_bTaken; }

private:
    bool m_bTaken;
};

// Band nBand of nBands over nRows, keeping what it throws for the caller.
void RunBand(int nRows, int nBands, int nBand, RowBandFunc pFunc, void* pContext, std::exception_ptr& error) noexcept
{
    const InBand inBand;
    const int nBegin = static_cast<int>(static_cast<long long>(nRows) * nBand / nBands);
    const int nEnd = static_cast<int>(static_cast<long long>(nRows) * (nBand + 1) / nBands);
    try {
        pFunc(pContext, nBegin, nEnd);
    } catch (...) {
        error = std::current_exception();
    }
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
    const int nBands = std::min(RowBandThreads(), std::max(1, nRows / std::max(1, nMinRows)));
    if (nBands <= 1 || t_bInBand) {
        pFunc(pContext, 0, nRows);
        return;
    }
    const HelpersTaken taken;
    if (!taken) {
        pFunc(pContext, 0, nRows);
        return;
    }
    // Band 0 on this thread, the others on helpers started for this call; the helpers are
    // joined before anything a band threw goes on, so no band outlives the caller's frame.
    std::vector<std::exception_ptr> errors(static_cast<size_t>(nBands));
    int nStarted = 1;
    {
        std::vector<std::jthread> helpers;
        try {
            helpers.reserve(static_cast<size_t>(nBands - 1));
            for (; nStarted < nBands; ++nStarted)
                helpers.push_back(StartHelperThread([=, &errors] {
                    RunBand(nRows, nBands, nStarted, pFunc, pContext, errors[static_cast<size_t>(nStarted)]);
                }));
        } catch (const std::exception&) {
            // Fewer threads than bands: this thread makes the rest.
        }
        RunBand(nRows, nBands, 0, pFunc, pContext, errors[0]);
        for (int nBand = nStarted; nBand < nBands; ++nBand)
            RunBand(nRows, nBands, nBand, pFunc, pContext, errors[static_cast<size_t>(nBand)]);
    }
    for (const std::exception_ptr& error : errors)
        if (error)
            std::rethrow_exception(error);
}
