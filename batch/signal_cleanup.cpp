#include "batch/signal_cleanup.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <ctime>

#include <pthread.h>
#include <unistd.h>

namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> g_bInstalled{false};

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
    LockPendingFilesForGood();  // no file half armed or half renamed
    RemovePendingFiles();
    DieBySignal(nSignal);
}
