// What an interrupted run leaves behind: nothing. SIGINT, SIGTERM and SIGHUP remove every
// temporary file being written, then end the process as the signal would have. SIGXFSZ is
// ignored, so a file over the size limit shows as an ordinary write error that cleans up
// after itself. Helper threads start with the three signals blocked (StartHelperThread), so
// they reach only the main thread: at any moment while it works on a file itself (the
// handler), or while it waits for files on other threads (WaitForCleanupSignal).
#pragma once

#include <chrono>

#include "files/pending_files.h"
#include "picture/helper_thread.h"

// Files at once at most, and so temporary files in flight at most.
constexpr int kMaxJobs = 256;
static_assert(kMaxJobs <= kMaxPendingFiles);

// Installs the handlers; the batch tool does this once, a window need not.
void InstallSignalCleanup();

// For a main thread that holds the signals blocked while other threads work: waits up to
// the timeout for one of them; when one came, removes every file in flight and ends the
// process as the signal would have. Returns at once when no cleanup is installed.
void WaitForCleanupSignal(std::chrono::milliseconds timeout);
