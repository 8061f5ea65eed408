// Files on job threads: whatever the caller's callbacks throw, the call returns with every
// worker joined; with no thread to be had, a cleanup signal still ends the run at once.
#include "batch/job_threads.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <thread>

#include "batch/signal_cleanup.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A thrown done() or stop() leaves the workers waiting for items that never come unless the
// call tells them to stop before it joins them.
TEST(JobThreads, AThrowingDoneOrStopReachesTheCallerWithEveryWorkerJoined)
{
    struct Case {
        const char* pszWhat;
        int nDoneThrowsAt;  // the call of done() that throws; -1: none
        int nStopThrowsAt;  // the same for stop()
    } cases[] = {
        {"done() on the first file", 0, -1},
        {"done() on a later file", 2, -1},
        {"stop() before any file", -1, 0},
        {"stop() with files in flight", -1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        std::atomic<int> nRunning{0};
        int nDoneCalls = 0, nStopCalls = 0;
        auto work = [&](size_t, const std::atomic<bool>&) {
            ++nRunning;
            std::this_thread::yield();
            --nRunning;
            FileOutcome outcome;
            outcome.status = FileOutcome::Status::Written;
            return outcome;
        };
        auto done = [&](size_t, const FileOutcome&) {
            if (nDoneCalls++ == c.nDoneThrowsAt)
                throw std::runtime_error("sink failed");
        };
        auto stop = [&] {
            if (nStopCalls++ == c.nStopThrowsAt)
                throw std::runtime_error("stop failed");
            return false;
        };
        EXPECT_THROW(RunOnJobThreads(8, 2, work, done, stop), std::runtime_error);
        EXPECT_EQ(nRunning.load(), 0);
    }
}

size_t MappedBytes()
{
    std::ifstream status("/proc/self/status");
    std::string strLine;
    while (std::getline(status, strLine))
        if (strLine.rfind("VmSize:", 0) == 0)
            return std::stoull(strLine.substr(7)) * 1024;
    return 0;
}

// Leaves this process less address space than one more thread's stack needs.
void LeaveNoRoomForAThread()
{
    const rlim_t nLimit = MappedBytes() + (rlim_t(2) << 20);
    const rlimit limit = {nLimit, nLimit};
    if (setrlimit(RLIMIT_AS, &limit) != 0)
        std::_Exit(3);
    try {
        std::jthread probe([] {});
    } catch (const std::system_error&) {
        return;
    }
    std::_Exit(4);  // a thread could still be had: the test would prove nothing
}

// Without helper threads the files run on the calling thread; a Ctrl-C there removes the
// file being written and ends the process then, not after every other file.
TEST(JobThreadsDeathTest, ACleanupSignalWithNoThreadToBeHadEndsTheRunAtOnce)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    // A child of its own, started afresh: this process may already have threads. Its files
    // are named after this process, which is its parent.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto pathOf = [](pid_t nParent, const char* pszName) {
        return testing::TempDir() + "lumetto-fallback-" + std::to_string(nParent) + pszName;
    };
    auto run = [&] {
        const std::string strTemporary = pathOf(getppid(), ".part");
        const std::string strSecond = pathOf(getppid(), "-second.jpg");
        InstallSignalCleanup();
        LeaveNoRoomForAThread();
        auto work = [&](size_t i, const std::atomic<bool>&) {
            if (i == 0) {
                WriteFileBytes(strTemporary, "half a picture");
                {
                    const PendingFilesHold block;
                    ArmPendingFile(strTemporary.c_str());
                }
                std::raise(SIGINT);  // the user's Ctrl-C, while the first file is written
            } else {
                WriteFileBytes(strSecond, "a whole picture");
            }
            return FileOutcome{};
        };
        RunOnJobThreads(2, 2, work, [](size_t, const FileOutcome&) {}, nullptr);
        std::_Exit(0);
    };
    EXPECT_EXIT(run(), testing::KilledBySignal(SIGINT), "");
    for (const char* pszName : {".part", "-second.jpg"}) {
        EXPECT_FALSE(fs::exists(pathOf(getpid(), pszName))) << pszName;
        fs::remove(pathOf(getpid(), pszName));
    }
}

}  // namespace
