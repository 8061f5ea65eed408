// What an interrupted run leaves behind: nothing. SIGINT, SIGTERM and SIGHUP remove the
// temporary file being written (and stop the worker processes, which remove theirs), then
// end the process as the signal would have. SIGXFSZ is ignored, so a file over the size
// limit shows as an ordinary write error that cleans up after itself.
#pragma once

#include <signal.h>
#include <sys/types.h>

// Installs the handlers; the batch tool does this once, a window need not.
void InstallSignalCleanup();

// Holds the three signals back while a temporary file is created and armed, or renamed
// and disarmed, so that no signal finds a file that is not yet (or no longer) recorded.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    sigset_t m_saved;
};

// Holds the three signals back until ReleaseSignals: a worker whose result is in place
// replies before a signal can end it.
void HoldSignals();
void ReleaseSignals();

// The one temporary file of this process that a signal removes; call inside a SignalBlock.
// False when the path does not fit the static buffer that the handler reads.
bool ArmPendingFile(const char* pszPath);
void DisarmPendingFile();

// Worker processes that a signal passes on to (at most kMaxWorkerProcesses); call inside a
// SignalBlock.
constexpr int kMaxWorkerProcesses = 256;
void AddWorkerProcess(pid_t nPid);
void RemoveWorkerProcess(pid_t nPid);
// In a fresh worker: its siblings are not its own to stop.
void ForgetWorkerProcesses();
