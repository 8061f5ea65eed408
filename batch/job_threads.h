// Several files at once on threads of this process: every file is a run of its own (its
// engine, its generator, its values), so nothing is shared but the list of work.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>

#include "batch/batch_job.h"

// Runs work(i, stop) for i = 0 .. nCount-1 on at most nJobs helper threads, handing items out
// in order. On the calling thread: done(i, outcome) in the order the items finish, and stop()
// between them; once stop() says true, stop is set for the items in flight and no more are
// handed out. A work item that throws is that item's failure. With no helper thread to be
// had, the items run on the calling thread. Returns when every item handed out is done.
void RunOnJobThreads(size_t nCount, int nJobs,
                     const std::function<FileOutcome(size_t, const std::atomic<bool>& stop)>& work,
                     const std::function<void(size_t, const FileOutcome&)>& done,
                     const std::function<bool()>& stop);
