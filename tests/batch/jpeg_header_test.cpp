// The decode reduction that -r auto picks for a stored size and a box.
#include <gtest/gtest.h>

#include "batch/jpeg_header.h"

TEST(JpegHeader, TheReductionCoversTheFittedSizeTimesTheMargin)
{
    const struct Case {
        int nWidth, nHeight, nBox, nMargin, nReduce;
    } cases[] = {
        // A margin of 2 leaves the filter at least a 2x reduction of real detail.
        {4000, 3000, 1920, 1, 2}, {4000, 3000, 1920, 2, 1}, {6000, 4000, 1000, 1, 4}, {6000, 4000, 1000, 2, 2},
        {8000, 6000, 500, 1, 8},  {8000, 6000, 500, 2, 8},  {800, 600, 1920, 1, 1},   {800, 600, 1920, 2, 1},
        // Portrait: 3000 / 4 covers 500 once, 3000 / 2 covers it twice.
        {3000, 6000, 1000, 1, 4}, {3000, 6000, 1000, 2, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReductionToCoverSize(c.nWidth, c.nHeight, c.nBox, c.nBox, c.nMargin), c.nReduce)
            << c.nWidth << "x" << c.nHeight << " in " << c.nBox << " margin " << c.nMargin;
}
