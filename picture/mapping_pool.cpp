#include "picture/mapping_pool.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <sys/mman.h>

namespace {

// The last two large pictures' memory (a source and a result), kept when they are deleted:
// opening the next photo or redoing an effect then writes into pages that are already
// there instead of faulting in fresh ones (which can wait on the kernel compacting memory
// for a huge page).
struct Pool {
    struct Mapping {
        void* p = nullptr;
        size_t nBytes = 0;
        bool bZero = false;  // made ahead and never handed out
    };
    std::mutex mutex;
    std::condition_variable stepEnded;
    Mapping slots[2];  // the newest first
    std::vector<PoolWalk*> walks;
};

Pool& ThePool()
{
    static Pool* pPool = new Pool;  // lives until the process ends
    return *pPool;
}

void* MapFresh(size_t nMapped)
{
    void* p = mmap(nullptr, nMapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return nullptr;
    madvise(p, nMapped, MADV_HUGEPAGE);  // a hint: failure only costs speed
    return p;
}

// Under the lock. A mapping inside a walk's step goes when the step ends.
void Unmap(Pool& pool, void* p, size_t nBytes)
{
    for (PoolWalk* pWalk : pool.walks)
        if (pWalk->nInStep >= 0 && pWalk->entries[pWalk->nInStep].p == p) {
            pWalk->bDropAfterStep = true;
            return;
        }
    munmap(p, nBytes);
    for (PoolWalk* pWalk : pool.walks)
        for (PoolWalk::Entry& entry : pWalk->entries)
            if (entry.p == p)
                entry.bGone = true;
}

void DropSlot(Pool& pool, Pool::Mapping& slot)
{
    if (slot.p)
        Unmap(pool, slot.p, slot.nBytes);
    slot = {};
}

bool InWritingStep(const Pool& pool, const void* p)
{
    for (const PoolWalk* pWalk : pool.walks)
        if (pWalk->nInStep >= 0 && pWalk->bStepWrites && pWalk->entries[pWalk->nInStep].p == p)
            return true;
    return false;
}

}  // namespace

size_t MappedSize(size_t nBytes)
{
    return (nBytes + kHugePage - 1) & ~(kHugePage - 1);
}

void* TakeMapping(size_t nMapped, bool* pZero)
{
    Pool& pool = ThePool();
    {
        std::unique_lock<std::mutex> lock(pool.mutex);
        for (Pool::Mapping& slot : pool.slots)
            if (slot.p && slot.nBytes == nMapped) {
                const Pool::Mapping kept = slot;
                slot = {};
                for (PoolWalk* pWalk : pool.walks)
                    for (PoolWalk::Entry& entry : pWalk->entries)
                        if (entry.p == kept.p)
                            entry.bTaken = true;
                // A step writing it ends within one huge page; no later step touches it.
                pool.stepEnded.wait(lock, [&] { return !InWritingStep(pool, kept.p); });
                *pZero = kept.bZero;
                return kept.p;
            }
        // Pictures of another size now: what is kept would only add to the peak.
        for (Pool::Mapping& slot : pool.slots)
            DropSlot(pool, slot);
    }
    *pZero = true;
    return MapFresh(nMapped);
}

void GiveBackMapping(void* p, size_t nMapped)
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    // Memory is being made ready, or was made ahead, for pictures of another size: this would
    // only add to the peak.
    for (const PoolWalk* pWalk : pool.walks)
        if (pWalk->entries[0].nMapped != nMapped)
            return Unmap(pool, p, nMapped);
    for (const Pool::Mapping& slot : pool.slots)
        if (slot.bZero && slot.nBytes != nMapped)
            return Unmap(pool, p, nMapped);
    // The older of two kept mappings makes room, unless only the newer is of another size.
    Pool::Mapping* pSlots = pool.slots;
    const bool bNewerOdd = pSlots[0].p && pSlots[0].nBytes != nMapped;
    const bool bOlderOdd = pSlots[1].p && pSlots[1].nBytes != nMapped;
    if (bNewerOdd && pSlots[1].p && !bOlderOdd)
        std::swap(pSlots[0], pSlots[1]);
    DropSlot(pool, pSlots[1]);
    pSlots[1] = pSlots[0];
    pSlots[0] = {p, nMapped, false};
}

bool StartPoolWalk(PoolWalk* pWalk, size_t nMapped, int nCount)
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pWalk->entries.clear();
    for (Pool::Mapping& slot : pool.slots) {
        if (slot.p && slot.nBytes != nMapped)
            DropSlot(pool, slot);
        else if (slot.p && static_cast<int>(pWalk->entries.size()) < nCount)
            pWalk->entries.push_back({static_cast<uint8_t*>(slot.p), nMapped});
    }
    for (Pool::Mapping& slot : pool.slots) {
        if (slot.p || static_cast<int>(pWalk->entries.size()) >= nCount)
            continue;
        void* p = MapFresh(nMapped);
        if (!p)
            break;
        slot = {p, nMapped, true};
        pWalk->entries.push_back({static_cast<uint8_t*>(p), nMapped});
    }
    if (pWalk->entries.empty())
        return false;
    pWalk->nInStep = -1;
    pWalk->bDropAfterStep = false;
    pool.walks.push_back(pWalk);
    return true;
}

// Also for a walk that never started.
void EndPoolWalk(PoolWalk* pWalk)
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    pool.walks.erase(std::remove(pool.walks.begin(), pool.walks.end(), pWalk), pool.walks.end());
}

bool BeginPoolStep(PoolWalk* pWalk, size_t i, bool bUntakenOnly, bool bWrites)
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    const PoolWalk::Entry& entry = pWalk->entries[i];
    if (entry.bGone || (bUntakenOnly && entry.bTaken))
        return false;
    pWalk->nInStep = static_cast<int>(i);
    pWalk->bStepWrites = bWrites;
    return true;
}

void EndPoolStep(PoolWalk* pWalk)
{
    Pool& pool = ThePool();
    std::lock_guard<std::mutex> lock(pool.mutex);
    const PoolWalk::Entry entry = pWalk->entries[pWalk->nInStep];
    pWalk->nInStep = -1;
    if (pWalk->bDropAfterStep) {
        pWalk->bDropAfterStep = false;
        Unmap(pool, entry.p, entry.nMapped);
    }
    pool.stepEnded.notify_all();
}
