// Named temporary files in flight, kept where a signal handler can find and remove them:
// plain static memory, no allocation, no locks on the handler's side.
#pragma once

#include <csignal>

// Temporary files in flight at most.
constexpr int kMaxPendingFiles = 256;

// The signals after which unfinished files are removed: SIGINT, SIGTERM, SIGHUP.
sigset_t PendingFileSignals();

// Held while a temporary file is created and armed, or renamed and disarmed, so that no
// signal finds a file that is not yet (or no longer) recorded: blocks the signals in this
// thread and keeps a waiting main thread's cleanup out.
class PendingFilesHold {
public:
    PendingFilesHold();
    ~PendingFilesHold();
    PendingFilesHold(const PendingFilesHold&) = delete;
    PendingFilesHold& operator=(const PendingFilesHold&) = delete;

private:
    sigset_t m_saved;
};

// Records a temporary file; call inside a PendingFilesHold. Returns its slot, or -1 when
// every slot is taken or the path does not fit.
int ArmPendingFile(const char* pszPath);
void DisarmPendingFile(int nSlot);
// Whether the path is a temporary file in flight in this process, as it was armed.
bool IsPendingFile(const char* pszPath);

// Removes every armed file; safe inside a signal handler.
void RemovePendingFiles();

// For a thread about to end the process: takes the registry for good, so that no file is
// half armed or half renamed while the files are removed.
void LockPendingFilesForGood();
