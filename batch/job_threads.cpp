#include "batch/job_threads.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "batch/signal_cleanup.h"
#include "picture/helper_thread.h"

namespace {

// How often the waiting thread looks for a stop or a cleanup signal.
constexpr std::chrono::milliseconds kPollInterval(20);

FileOutcome ThrownOutcome(const char* pszWhat)
{
    FileOutcome outcome;
    outcome.messages.push_back({true, std::string("internal error: ") + pszWhat});
    return outcome;
}

// The work of one item, whatever it throws.
FileOutcome RunItem(const std::function<FileOutcome(size_t, const std::atomic<bool>&)>& work, size_t i,
                    const std::atomic<bool>& stop)
{
    try {
        return work(i, stop);
    } catch (const std::exception& error) {
        return ThrownOutcome(error.what());
    } catch (...) {
        return ThrownOutcome("unknown exception");
    }
}

// Items handed out under one lock, one at a time by the calling thread as earlier ones
// finish, so that a stop comes before the next item; finished ones wait for that thread.
struct JobQueue {
    std::mutex mutex;
    std::condition_variable released;
    std::condition_variable finished;
    size_t nReleased = 0;  // items the threads may take
    size_t nTaken = 0;
    bool bStop = false;
    std::deque<std::pair<size_t, FileOutcome>> done;
};

}  // namespace

void RunOnJobThreads(size_t nCount, int nJobs,
                     const std::function<FileOutcome(size_t, const std::atomic<bool>& stop)>& work,
                     const std::function<void(size_t, const FileOutcome&)>& done,
                     const std::function<bool()>& stop)
{
    std::atomic<bool> bStop{false};
    JobQueue queue;
    auto jobLoop = [&] {
        for (;;) {
            size_t i;
            {
                std::unique_lock<std::mutex> lock(queue.mutex);
                queue.released.wait(lock, [&] { return queue.bStop || queue.nTaken < queue.nReleased; });
                if (queue.bStop)
                    return;
                i = queue.nTaken++;
            }
            FileOutcome outcome = RunItem(work, i, bStop);
            std::lock_guard<std::mutex> lock(queue.mutex);
            queue.done.emplace_back(i, std::move(outcome));
            queue.finished.notify_one();
        }
    };
    // The cleanup signals wait for this thread's own checks while the files are elsewhere.
    std::optional<CleanupSignalsBlocked> blocked(std::in_place);
    std::vector<std::jthread> threads;
    try {
        for (int n = 0; n < nJobs && static_cast<size_t>(n) < nCount; ++n)
            threads.push_back(StartHelperThread(jobLoop));
    } catch (const std::system_error&) {
        // Fewer threads than asked for; none at all: the items run here, one after another.
    }
    if (threads.empty()) {
        // With the files on this thread a cleanup signal is handled at once, as with one job;
        // one that came meanwhile is delivered here.
        blocked.reset();
        for (size_t i = 0; i < nCount && !(stop && stop()); ++i)
            done(i, RunItem(work, i, bStop));
        return;
    }

    std::unique_lock<std::mutex> lock(queue.mutex);
    auto askStop = [&] {
        if (!stop)
            return false;
        lock.unlock();
        const bool bAnswer = stop();
        lock.lock();
        return bAnswer;
    };
    auto stopAll = [&] {
        bStop = true;
        queue.bStop = true;
        queue.released.notify_all();
    };
    // However this thread leaves, the workers are told to stop before they are joined:
    // otherwise a throwing done() or stop() would leave them waiting for items forever.
    using StopAll = decltype(stopAll);
    struct StopBeforeJoin {
        std::unique_lock<std::mutex>& held;
        StopAll& tellStop;
        ~StopBeforeJoin()
        {
            if (!held.owns_lock())
                held.lock();
            tellStop();
            held.unlock();
        }
    } stopBeforeJoin{lock, stopAll};
    // One item a thread to begin with, then one more for each that finishes.
    auto release = [&](size_t nItems) {
        for (size_t n = 0; n < nItems && queue.nReleased < nCount; ++n) {
            if (askStop())
                return stopAll();
            ++queue.nReleased;
            queue.released.notify_one();
        }
    };
    release(threads.size());
    size_t nHandled = 0;
    while (nHandled < queue.nTaken || !(bStop || queue.nTaken == nCount)) {
        queue.finished.wait_for(lock, kPollInterval, [&] { return !queue.done.empty(); });
        std::deque<std::pair<size_t, FileOutcome>> ready;
        ready.swap(queue.done);
        lock.unlock();
        for (auto& [i, outcome] : ready)
            done(i, outcome);
        WaitForCleanupSignal(std::chrono::milliseconds(0));
        lock.lock();
        nHandled += ready.size();
        if (bStop)
            continue;
        if (ready.empty()) {
            if (askStop())
                stopAll();
        } else {
            release(ready.size());
        }
    }
}
