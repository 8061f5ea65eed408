// Several files at once, each in a process of its own: the generator and the stored values
// are process-wide, and a fresh process per file starts every file from the same state.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct WorkerEnd {
    bool bReplied = false;  // the worker ran to its end and replied
    std::string strReply;
    int nSignal = 0;     // the signal that ended it, if one did
    bool bStopped = false;  // ended because stop asked for it
    std::string strError;   // the worker could not be started
};

// A forked worker has only the calling thread: work must not wait on threads made before
// (the row-band pool makes its own in a worker). The batch tool's parent runs no effect.
// Runs work(i) for i = 0 .. nCount-1, at most nJobs processes at once, starting them in order.
// done(i, end) is called in this process in the order the workers end. stop (may be empty)
// is asked before each start and while waiting: true ends the running workers with SIGTERM
// and starts no more.
void RunInWorkers(size_t nCount, int nJobs, const std::function<std::string(size_t)>& work,
                  const std::function<void(size_t, const WorkerEnd&)>& done, const std::function<bool()>& stop);
