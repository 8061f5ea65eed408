// Several files at once, each worker a process of its own: the generator and the stored
// values are process-wide, so workers cannot share one address space. A worker does one
// file after another (keeping its memory for the next picture); each file starts from the
// same state however many workers there are.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

struct WorkerEnd {
    bool bReplied = false;  // the worker finished the item and replied
    std::string strReply;
    int nSignal = 0;        // the signal that ended the worker, if one did
    bool bStopped = false;  // ended because stop asked for it
    std::string strError;   // no worker could be started
};

// A forked worker has only the calling thread: work must not wait on threads made before
// (the row-band pool makes its own in a worker). The batch tool's parent runs no effect.
// Runs work(i) for i = 0 .. nCount-1 in at most nJobs worker processes, handing out items in
// order. done(i, end) is called in this process in the order the items finish. stop (may be
// empty) is asked before each item is handed out and while waiting: true ends the busy
// workers with SIGTERM and hands out no more. A worker holding the cleanup signals back (see
// HoldSignals) replies before a stop ends it.
void RunInWorkers(size_t nCount, int nJobs, const std::function<std::string(size_t)>& work,
                  const std::function<void(size_t, const WorkerEnd&)>& done, const std::function<bool()>& stop);
