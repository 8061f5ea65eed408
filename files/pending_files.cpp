/*
 * Keeps a fixed table of temporary file paths that a signal handler can walk and unlink. A caller
 * takes a PendingFilesHold, creates or renames its file, arms or disarms the slot, then lets the
 * hold go. The mutex and the blocked signals together keep a cleanup from meeting a step half
 * done.
 */
#include "files/pending_files.h"

#include <climits>
#include <cstring>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

namespace {

struct PendingSlot {
    char szPath[PATH_MAX];
    volatile sig_atomic_t bArmed;
};
PendingSlot g_pending[kMaxPendingFiles];
// Against a waiting main thread's cleanup; a handler needs none: it never runs inside a hold.
std::recursive_mutex g_pendingLock;

}  // namespace

sigset_t PendingFileSignals()
{
    sigset_t set;
    sigemptyset(&set);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, nSignal);
    return set;
}

PendingFilesHold::PendingFilesHold()
{
    const sigset_t set = PendingFileSignals();
    // Signals are blocked first: one arriving with the lock already taken would run its handler
    // inside the hold. The destructor undoes both in reverse.
    pthread_sigmask(SIG_BLOCK, &set, &m_saved);
    g_pendingLock.lock();
}

PendingFilesHold::~PendingFilesHold()
{
    g_pendingLock.unlock();
    pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}

int ArmPendingFile(const char* pszPath)
{
    const size_t nLength = std::strlen(pszPath);
    // A length equal to PATH_MAX is already too long, as the terminating zero needs a byte.
    if (nLength >= PATH_MAX)
        return -1;
    for (int i = 0; i < kMaxPendingFiles; ++i)
        if (!g_pending[i].bArmed) {
            std::memcpy(g_pending[i].szPath, pszPath, nLength + 1);
            g_pending[i].bArmed = 1;
            return i;
        }
    return -1;
}

void DisarmPendingFile(int nSlot)
{
    if (nSlot >= 0 && nSlot < kMaxPendingFiles)
        g_pending[nSlot].bArmed = 0;
}

bool IsPendingFile(const char* pszPath)
{
    const std::lock_guard<std::recursive_mutex> lock(g_pendingLock);
    for (const PendingSlot& slot : g_pending)
        if (slot.bArmed && std::strcmp(slot.szPath, pszPath) == 0)
            return true;
    return false;
}

void RemovePendingFiles()
{
    for (PendingSlot& slot : g_pending)
        if (slot.bArmed)
            unlink(slot.szPath);
}

void LockPendingFilesForGood()
{
    g_pendingLock.lock();
}
