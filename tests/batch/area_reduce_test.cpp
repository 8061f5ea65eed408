// Area averaging against a plain loop over every source pixel of every output pixel.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "batch/area_reduce.h"
#include "picture/dib_layout.h"

namespace {

// The definition, top-down: each source pixel weighted by its overlap with the output
// pixel, lengths counted in 1/(W*w) of the picture's width (and likewise down).
uint8_t ExpectedValue(const DibImage& source, int nOutWidth, int nOutHeight, int ox, int oy, int c)
{
    // In these units a source pixel is nOutWidth long and an output pixel w long, so overlaps are
    // whole numbers. From 7 to 6 columns, output pixel 0 spans 0 to 7: it takes 6 units of source
    // pixel 0 and 1 of source pixel 1.
    const int64_t w = source.Width(), h = source.Height();
    uint64_t nSum = 0;
    for (int64_t y = 0; y < h; ++y) {
        const int64_t nOverlapY = std::max<int64_t>(0, std::min((y + 1) * nOutHeight, (oy + 1) * h) - std::max(y * nOutHeight, oy * h));
        for (int64_t x = 0; x < w && nOverlapY; ++x) {
            const int64_t nOverlapX = std::max<int64_t>(0, std::min((x + 1) * nOutWidth, (ox + 1) * w) - std::max(x * nOutWidth, ox * w));
            const int nRow = static_cast<int>(h - 1 - y);  // memory rows are bottom-up
            nSum += uint64_t(DibRow(source.Bits(), source.Stride(), nRow)[x * 3 + c]) * uint64_t(nOverlapX * nOverlapY);
        }
    }
    // The overlaps of one output pixel add up to its own area, w * h, which is therefore the
    // divisor.
    const uint64_t nTotal = uint64_t(w * h);
    // Adding half the divisor first rounds to nearest, halves upward: with 13x11 the divisor is
    // 143 and 71 is added.
    return static_cast<uint8_t>((nSum + nTotal / 2) / nTotal);
}

}  // namespace

// Compares every channel of every output pixel for equality, with no tolerance, so the reduction
// must round just as ExpectedValue does.
TEST(AreaReduce, EveryPixelIsTheExactMeanOfItsArea)
{
    // The sizes include an unchanged picture, a single pixel made of all 81, a one-column picture,
    // and 64x48 to 63x47, where nearly every output pixel straddles source pixels.
    const struct Case {
        int nWidth, nHeight, nOutWidth, nOutHeight;
    } cases[] = {
        {13, 11, 5, 4}, {7, 3, 6, 2}, {1, 9, 1, 4}, {101, 64, 37, 29}, {5, 4, 5, 4}, {9, 9, 1, 1}, {64, 48, 63, 47},
    };
    // The fixed seed gives the same pixels on each run, so a failure can be repeated.
    std::mt19937 random(7);
    for (const Case& c : cases) {
        std::unique_ptr<DibImage> pSource = DibImage::Create(c.nWidth, c.nHeight);
        for (int y = 0; y < c.nHeight; ++y)
            for (int x = 0; x < c.nWidth * 3; ++x)
                DibRow(pSource->Bits(), pSource->Stride(), y)[x] = static_cast<uint8_t>(random());
        const std::unique_ptr<DibImage> pOut = ReduceByArea(*pSource, c.nOutWidth, c.nOutHeight);
        ASSERT_TRUE(pOut);
        ASSERT_EQ(pOut->Width(), c.nOutWidth);
        ASSERT_EQ(pOut->Height(), c.nOutHeight);
        // oy counts from the top while rows lie bottom-up in memory, hence the flipped row index.
        for (int oy = 0; oy < c.nOutHeight; ++oy)
            for (int ox = 0; ox < c.nOutWidth; ++ox)
                for (int k = 0; k < 3; ++k)
                    ASSERT_EQ(DibRow(pOut->Bits(), pOut->Stride(), c.nOutHeight - 1 - oy)[ox * 3 + k],
                              ExpectedValue(*pSource, c.nOutWidth, c.nOutHeight, ox, oy, k))
                        << c.nWidth << "x" << c.nHeight << " -> " << c.nOutWidth << "x" << c.nOutHeight << " at " << ox
                        << "," << oy;
    }
    // One side being larger is enough for a null result: the height stays 4 here and only the
    // width grows.
    EXPECT_FALSE(ReduceByArea(*DibImage::Create(4, 4), 5, 4));  // never enlarges
}

TEST(AreaReduce, FitInsideKeepsTheAspectAndNeverEnlarges)
{
    // The side not set by the box is rounded to nearest: 400x300 in 150x150 gives 112.5, so 113,
    // and 3x2 in 2x2 gives 1.33, so 1. A side is at least 1, as 1000x1 in 10x10 shows. For
    // 1920x1440 in 1920x1080 the height decides: 1920 * 1080 / 1440 is 1440.
    const struct Case {
        int nWidth, nHeight, nBoxWidth, nBoxHeight, nFitWidth, nFitHeight;
    } cases[] = {
        {4000, 3000, 1920, 1920, 1920, 1440}, {3000, 4000, 1920, 1920, 1440, 1920}, {100, 50, 1920, 1920, 100, 50},
        {1000, 1, 10, 10, 10, 1},             {1, 1000, 10, 10, 1, 10},             {1999, 1000, 1000, 1000, 1000, 500},
        {400, 300, 150, 150, 150, 113},       {3, 2, 2, 2, 2, 1},                   {1920, 1440, 1920, 1080, 1440, 1080},
    };
    for (const Case& c : cases) {
        const FittedSize fit = FitInside(c.nWidth, c.nHeight, c.nBoxWidth, c.nBoxHeight);
        EXPECT_EQ(fit.nWidth, c.nFitWidth) << c.nWidth << "x" << c.nHeight;
        EXPECT_EQ(fit.nHeight, c.nFitHeight) << c.nWidth << "x" << c.nHeight;
    }
}
