#include "batch/signal_cleanup.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kCleanupSignals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int kMaxWorkers = kMaxWorkerProcesses;

// Everything the handler reads is plain static memory: no allocation, no locks.
char g_szPending[PATH_MAX];
volatile sig_atomic_t g_bArmed = 0;
volatile sig_atomic_t g_workers[kMaxWorkers];

sigset_t CleanupSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (int nSignal : kCleanupSignals)
        sigaddset(&set, nSignal);
    return set;
}

extern "C" void OnCleanupSignal(int nSignal)
{
    const int nSavedErrno = errno;
    if (g_bArmed)
        unlink(g_szPending);
    for (int i = 0; i < kMaxWorkers; ++i)
        if (g_workers[i] > 0)
            kill(static_cast<pid_t>(g_workers[i]), nSignal);
    for (int i = 0; i < kMaxWorkers; ++i)
        if (g_workers[i] > 0)
            waitpid(static_cast<pid_t>(g_workers[i]), nullptr, 0);
    // The signal stays blocked until this handler returns, then ends the process.
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    sigaction(nSignal, &action, nullptr);
    raise(nSignal);
    errno = nSavedErrno;
}

}  // namespace

void InstallSignalCleanup()
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = OnCleanupSignal;
    action.sa_mask = CleanupSet();
    for (int nSignal : kCleanupSignals) {
        // A signal ignored by whoever started us (nohup) stays ignored.
        struct sigaction old;
        if (sigaction(nSignal, nullptr, &old) == 0 && old.sa_handler == SIG_IGN)
            continue;
        sigaction(nSignal, &action, nullptr);
    }
    std::signal(SIGXFSZ, SIG_IGN);
}

SignalBlock::SignalBlock()
{
    const sigset_t set = CleanupSet();
    pthread_sigmask(SIG_BLOCK, &set, &m_saved);
}

SignalBlock::~SignalBlock()
{
    pthread_sigmask(SIG_SETMASK, &m_saved, nullptr);
}

void HoldSignals()
{
    const sigset_t set = CleanupSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void ReleaseSignals()
{
    const sigset_t set = CleanupSet();
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

bool ArmPendingFile(const char* pszPath)
{
    const size_t nLength = std::strlen(pszPath);
    if (nLength >= sizeof g_szPending)
        return false;
    std::memcpy(g_szPending, pszPath, nLength + 1);
    g_bArmed = 1;
    return true;
}

void DisarmPendingFile()
{
    g_bArmed = 0;
}

void AddWorkerProcess(pid_t nPid)
{
    for (int i = 0; i < kMaxWorkers; ++i)
        if (g_workers[i] <= 0) {
            g_workers[i] = nPid;
            return;
        }
}

void RemoveWorkerProcess(pid_t nPid)
{
    for (int i = 0; i < kMaxWorkers; ++i)
        if (g_workers[i] == nPid)
            g_workers[i] = 0;
}

void ForgetWorkerProcesses()
{
    for (int i = 0; i < kMaxWorkers; ++i)
        g_workers[i] = 0;
}
