// What an interrupted run leaves behind: nothing. SIGINT, SIGTERM and SIGHUP remove every
// temporary file being written, then end the process as the signal would have. SIGXFSZ is
// ignored, so a file over the size limit shows as an ordinary write error that cleans up
// after itself. Helper threads start with the three signals blocked (StartHelperThread), so
// they reach only the main thread: at any moment while it works on a file itself (the
// handler), or while it waits for files on other threads (WaitForCleanupSignal).
#pragma once

#include <chrono>

#include "picture/helper_thread.h"

// Files at once at most, and so temporary files in flight at most.
constexpr int kMaxJobs = 256;

// Installs the handlers; the batch tool does this once, a window need not.
void InstallSignalCleanup();

// Held while a temporary file is created and armed, or renamed and disarmed, so that no
// signal finds a file that is not yet (or no longer) recorded: blocks the signals in this
// thread and keeps the main thread's waiting cleanup out.
class SignalBlock {
public:
    SignalBlock();
    ~SignalBlock();
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

private:
    CleanupSignalsBlocked m_blocked;
};

// Records a temporary file that a signal removes; call inside a SignalBlock. Returns its
// slot, or -1 when every slot is taken or the path does not fit the static memory that the
// handler reads.
int ArmPendingFile(const char* pszPath);
void DisarmPendingFile(int nSlot);

// For a main thread that holds the signals blocked while other threads work: waits up to
// the timeout for one of them; when one came, removes every file in flight and ends the
// process as the signal would have. Returns at once when no cleanup is installed.
void WaitForCleanupSignal(std::chrono::milliseconds timeout);
