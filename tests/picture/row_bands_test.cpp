#include "picture/row_bands.h"

#include <gtest/gtest.h>

#include <atomic>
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

}  // namespace
