// Every thread a program of ours starts besides its main one: started with the cleanup
// signals (SIGINT, SIGTERM, SIGHUP) blocked, so that such a signal is only ever handled by
// the thread that knows which files are in flight, and joined when its handle goes.
#pragma once

#include <csignal>
#include <thread>
#include <utility>

// The signals after which the batch tool removes its unfinished files.
sigset_t CleanupSignalSet();

// Blocks the cleanup signals in the calling thread for its lifetime, restoring the mask after.
class CleanupSignalsBlocked {
public:
    CleanupSignalsBlocked();
    ~CleanupSignalsBlocked();
    CleanupSignalsBlocked(const CleanupSignalsBlocked&) = delete;
    CleanupSignalsBlocked& operator=(const CleanupSignalsBlocked&) = delete;

private:
    sigset_t m_saved;
};

// Throws std::system_error when no thread can be had, as std::jthread does.
template <class Func>
std::jthread StartHelperThread(Func&& func)
{
    const CleanupSignalsBlocked blocked;  // a new thread inherits the mask
    return std::jthread(std::forward<Func>(func));
}
