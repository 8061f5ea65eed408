#include "picture/row_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every row is visited exactly once, in bands that respect the minimum height.
TEST(RowBands, EveryRowOnceWhateverTheSplit)
{
    const int kCases[][2] = {{1, 1}, {2, 1}, {7, 1}, {1000, 1}, {1001, 64}, {63, 64}, {5000, 300}};
    for (const auto& c : kCases) {
        const int nRows = c[0], nMinRows = c[1];
        std::vector<std::atomic<int>> visits(nRows);
        std::atomic<int> nShortBands{0};
        ForEachRowBand(nRows, nMinRows, [&](int nBegin, int nEnd) {
            if (nEnd - nBegin < nMinRows && nEnd - nBegin < nRows)
                ++nShortBands;
            for (int y = nBegin; y < nEnd; ++y)
                ++visits[y];
        });
        for (int y = 0; y < nRows; ++y)
            ASSERT_EQ(visits[y].load(), 1) << nRows << " rows, min " << nMinRows << ", row " << y;
        EXPECT_EQ(nShortBands.load(), 0) << nRows << " rows, min " << nMinRows;
    }
}

// A band that itself splits rows (nested use) finishes instead of waiting on itself.
TEST(RowBands, NestedCallsRunOnTheCallingThread)
{
    std::atomic<int> nVisited{0};
    ForEachRowBand(4, 1, [&](int nBegin, int nEnd) {
        for (int y = nBegin; y < nEnd; ++y)
            ForEachRowBand(100, 1, [&](int b, int e) { nVisited += e - b; });
    });
    EXPECT_EQ(nVisited.load(), 400);
}

// A band that throws, on the calling thread or on a helper, reaches the caller only once
// every other band has ended, and the next call splits as before.
TEST(RowBands, AThrowingBandReachesTheCallerAfterTheOthersEnd)
{
    constexpr int kRows = 64;
    enum BandState { kNotRun, kRunning, kEnded };
    struct Case {
        const char* pszWhat;
        bool bFirstBandThrows;  // the calling thread's; else the last band, a helper's
    } cases[] = {{"the calling thread's band", true}, {"a helper's band", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        if (RowBandThreads() == 1 && !c.bFirstBandThrows)
            continue;  // one band only: it is the calling thread's
        std::vector<std::atomic<int>> state(kRows);  // by the band's first row
        std::atomic<bool> bOtherRunning{false};
        auto band = [&](int nBegin, int nEnd) {
            if (c.bFirstBandThrows ? nBegin == 0 : nEnd == kRows) {
                // Thrown while another band is at work, when there is one.
                while (RowBandThreads() > 1 && !bOtherRunning)
                    std::this_thread::yield();
                throw std::runtime_error("band failed");
            }
            state[nBegin] = kRunning;
            bOtherRunning = true;
            for (int y = nBegin; y < nEnd; ++y)
                std::this_thread::yield();
            state[nBegin] = kEnded;
        };
        EXPECT_THROW(ForEachRowBand(kRows, 1, band), std::runtime_error);
        for (int y = 0; y < kRows; ++y)
            EXPECT_NE(state[y].load(), kRunning) << "the band from row " << y;

        std::vector<std::atomic<int>> visits(kRows);
        ForEachRowBand(kRows, 1, [&](int nBegin, int nEnd) {
            for (int y = nBegin; y < nEnd; ++y)
                ++visits[y];
        });
        for (int y = 0; y < kRows; ++y)
            EXPECT_EQ(visits[y].load(), 1) << "row " << y;
    }
}

}  // namespace
