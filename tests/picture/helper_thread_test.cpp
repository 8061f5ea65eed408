// Every thread we start holds the cleanup signals back, so that a signal reaches only the
// thread that knows which files are in flight.
#include "picture/helper_thread.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <atomic>

#include "picture/row_bands.h"

namespace {

bool CleanupSignalsBlockedHere()
{
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGINT) == 1 && sigismember(&mask, SIGTERM) == 1 && sigismember(&mask, SIGHUP) == 1;
}

TEST(HelperThreads, StartWithTheCleanupSignalsBlockedAndLeaveTheCallerAsItWas)
{
    ASSERT_FALSE(CleanupSignalsBlockedHere());
    bool bBlocked = false;
    StartHelperThread([&] { bBlocked = CleanupSignalsBlockedHere(); }).join();
    EXPECT_TRUE(bBlocked);
    EXPECT_FALSE(CleanupSignalsBlockedHere());
}

// Row-band helpers are started by the call that splits rows, whatever the calling thread
// holds back at that moment.
TEST(HelperThreads, RowBandWorkersHoldTheSignalsBack)
{
    const pthread_t caller = pthread_self();
    std::atomic<int> nOtherBands{0}, nUnblocked{0};
    for (int nRound = 0; nRound < 20; ++nRound)
        ForEachRowBand(64, 1, [&](int, int) {
            if (pthread_equal(pthread_self(), caller))
                return;
            ++nOtherBands;
            nUnblocked += !CleanupSignalsBlockedHere();
        });
    if (RowBandThreads() > 1) {
        EXPECT_GT(nOtherBands.load(), 0);
    }
    EXPECT_EQ(nUnblocked.load(), 0);
}

}  // namespace
