/*
 * Blocks the cleanup signals for a scope by changing the calling thread's mask.
 */
#include "picture/helper_thread.h"

#include <pthread.h>

sigset_t CleanupSignalSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&set, nSignal);
    return set;
}

CleanupSignalsBlocked::CleanupSignalsBlocked()
{
    const sigset_t set = CleanupSignalSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_saved);
}

CleanupSignalsBlocked::~CleanupSignalsBlocked()
{
    // Restores the whole saved mask, so a signal blocked beforehand stays blocked.
    pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}
