#include "batch/signal_cleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>
#include <mutex>

#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Everything the handler reads is plain static memory: no allocation, no locks.
struct PendingSlot {
    char szPath[PATH_MAX];
    volatile sig_atomic_t bArmed;
};
PendingSlot g_pending[kMaxJobs];
std::atomic<bool> g_bInstalled{false};
// Arming and disarming against the waiting main thread's cleanup; the handler needs no
// lock: it runs only on the main thread, and never inside its SignalBlock.
std::recursive_mutex g_pendingLock;

void RemovePendingFiles()
{
    for (PendingSlot& slot : g_pending)
        if (slot.bArmed)
            unlink(slot.szPath);
}

void RestoreDefault(int nSignal)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigaction(nSignal, &action, nullptr);
}

[[noreturn]] void DieBySignal(int nSignal)
{
    RestoreDefault(nSignal);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, nSignal);
    raise(nSignal);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + nSignal);  // not reached: the signal ends the process once unblocked
}

extern "C" void OnCleanupSignal(int nSignal)
{
    const int nSavedErrno = errno;
    RemovePendingFiles();
    // The signal stays blocked until this handler returns, then ends the process.
    RestoreDefault(nSignal);
    raise(nSignal);
    errno = nSavedErrno;
}

}  // namespace

void InstallSignalCleanup()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnCleanupSignal;
    action.sa_mask = CleanupSignalSet();
    for (int nSignal : kCleanupSignals) {
        // A signal ignored by whoever started us (nohup) stays ignored.
        struct sigaction old;
        if (sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(nSignal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
    g_bInstalled = true;
}

SignalBlock::SignalBlock()
{
    // m_blocked already holds this thread's signals back.
    g_pendingLock.lock();
}

SignalBlock::~SignalBlock()
{
    g_pendingLock.unlock();
}

int ArmPendingFile(const char* pszPath)
{
    const size_t nLength = std::strlen(pszPath);
    if (nLength >= PATH_MAX)
        return -1;
    for (int i = 0; i < kMaxJobs; ++i)
        if (!g_pending[i].bArmed) {
            std::memcpy(g_pending[i].szPath, pszPath, nLength + 1);
            g_pending[i].bArmed = 1;
            return i;
        }
    return -1;
}

void DisarmPendingFile(int nSlot)
{
    if (nSlot >= 0 && nSlot < kMaxJobs)
        g_pending[nSlot].bArmed = 0;
}

void WaitForCleanupSignal(std::chrono::milliseconds timeout)
{
    if (!g_bInstalled)
        return;
    const sigset_t set = CleanupSignalSet();
    const auto nNanos = std::chrono::duration_cast<std::chrono::nanoseconds>(timeout).count();
    const timespec wait = {static_cast<time_t>(nNanos / 1000000000), static_cast<long>(nNanos % 1000000000)};
    const int nSignal = sigtimedwait(&set, nullptr, &wait);
    if (nSignal <= 0)
        return;
    // A signal ignored by whoever started us stays ignored.
    struct sigaction current;
    if (sigaction(nSignal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN)
        return;
    g_pendingLock.lock();  // no file half armed or half renamed; held until the end
    RemovePendingFiles();
    DieBySignal(nSignal);
}
