// The Lanczos reduction against a plain double-precision one, written from the definition:
// every output pixel a weighted sum over the 2-D window around its centre.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "batch/lanczos_resize.h"
#include "picture/dib_layout.h"

namespace {

// Checks the Lanczos reduction against a slow reference worked out in doubles. A random picture
// goes through TopDown, which puts the rows in reading order, and Boxes, which averages it by the
// factors LanczosBoxShrink gives. WindowAt then lists the pixels and weights behind one output row
// or column, and the first test sums over both windows for every output byte. The box factors come
// from the code under test, so a table at the end pins them on their own. The other tests ask for
// exact bytes where no rounding slack is due, and for no picture where one would grow.
struct Picture {
    int nWidth = 0, nHeight = 0;
    std::vector<double> values;  // top-down, 3 per pixel
    double At(int x, int y, int c) const { return values[(size_t(y) * size_t(nWidth) + size_t(x)) * 3 + size_t(c)]; }
};

// The DIB keeps its bottom row first, so with 4 rows y = 0 reads stored row 3. Only the three
// bytes per pixel are copied, without the row padding, which lets At() index by width alone.
Picture TopDown(const DibImage& dib)
{
    Picture picture{dib.Width(), dib.Height(), {}};
    for (int y = 0; y < dib.Height(); ++y) {
        const uint8_t* pRow = DibRow(dib.Bits(), dib.Stride(), dib.Height() - 1 - y);
        picture.values.insert(picture.values.end(), pRow, pRow + size_t(dib.Width()) * 3);
    }
    return picture;
}

// Whole k × k boxes averaged and rounded to bytes, partial ones at the right and bottom.
Picture Boxes(const Picture& source, int kx, int ky)
{
    // Rounds up so that leftover pixels get a box: 13 columns in boxes of 2 make 7, the last one
    // holding a single column.
    Picture out{(source.nWidth + kx - 1) / kx, (source.nHeight + ky - 1) / ky, {}};
    for (int y = 0; y < out.nHeight; ++y)
        for (int x = 0; x < out.nWidth; ++x)
            for (int c = 0; c < 3; ++c) {
                // dCount counts the pixels really inside the picture, so a partial box is divided
                // by its own size and not by kx * ky.
                double dSum = 0, dCount = 0;
                for (int sy = y * ky; sy < std::min((y + 1) * ky, source.nHeight); ++sy)
                    for (int sx = x * kx; sx < std::min((x + 1) * kx, source.nWidth); ++sx, ++dCount)
                        dSum += source.At(sx, sy, c);
                out.values.push_back(std::floor(dSum / dCount + 0.5));
            }
    return out;
}

double Lanczos3(double x)
{
    // The formula below would be 0 / 0 here; its limit is 1.
    if (x == 0)
        return 1;
    if (std::abs(x) >= 3)
        return 0;
    const double px = M_PI * x;
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// Output pixel o's centre lies at (o + ½) · in / out in the original's pixel units; on a
// picture of k-pixel boxes that is 1/k of it, less the half pixel of the box's own centre.
struct Window {
    std::vector<int> pixels;  // clamped to the picture: edge pixels repeat
    std::vector<double> weights;
    double dTotal = 0;
};

Window WindowAt(int o, int nOriginal, int nOut, int k, int nSize)
{
    // Box pixels per output pixel, which is also how far the kernel is stretched.
    const double dScale = double(nOriginal) / nOut / k;
    const double dCentre = (o + 0.5) * double(nOriginal) / nOut / k - 0.5;
    Window window;
    // For 9 pixels to 1 with k = 3, the scale is 3 and the centre 0.5 * 9 / 3 - 0.5 = 1, the
    // middle of three boxes. The loop runs from -9 to 11, one pixel more on each side than the
    // kernel reaches; Lanczos3 gives those extra pixels weight 0.
    for (int i = int(std::floor(dCentre - 3 * dScale)) - 1; i <= int(std::ceil(dCentre + 3 * dScale)) + 1; ++i) {
        const double w = Lanczos3((i - dCentre) / dScale);
        // Only the index is clamped; the weight stays that of the position outside, so an edge
        // pixel can be listed many times.
        window.pixels.push_back(std::clamp(i, 0, nSize - 1));
        window.weights.push_back(w);
        window.dTotal += w;
    }
    return window;
}

// The caller's generator is passed on by reference, so pictures made in a row differ, while its
// fixed seed repeats them on every run.
std::unique_ptr<DibImage> RandomPicture(int nWidth, int nHeight, std::mt19937& random)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    for (int y = 0; y < nHeight; ++y)
        for (int x = 0; x < nWidth * 3; ++x)
            DibRow(pDib->Bits(), pDib->Stride(), y)[x] = static_cast<uint8_t>(random());
    return pDib;
}

}  // namespace

TEST(LanczosResize, EveryPixelIsWithinOneOfThePlainFilter)
{
    const struct Case {
        int nWidth, nHeight, nOutWidth, nOutHeight;
    } cases[] = {
        {13, 11, 5, 4},     {101, 67, 37, 29}, {31, 7, 31, 3},  {7, 31, 3, 31}, {9, 9, 1, 1},  {1, 1, 1, 1},
        {1, 17, 1, 5},      {64, 48, 63, 47},  {45, 300, 44, 7}, {257, 33, 19, 5}, {300, 41, 23, 41}, {5, 4, 5, 4},
    };
    std::mt19937 random(11);
    for (const Case& c : cases) {
        // Random bytes: the widest swings, so the negative lobes overshoot and clamp.
        const std::unique_ptr<DibImage> pSource = RandomPicture(c.nWidth, c.nHeight, random);
        const std::unique_ptr<DibImage> pOut = ReduceByLanczos(*pSource, c.nOutWidth, c.nOutHeight);
        ASSERT_TRUE(pOut);
        ASSERT_EQ(pOut->Width(), c.nOutWidth);
        ASSERT_EQ(pOut->Height(), c.nOutHeight);
        // Each axis has its own factor: 45x300 to 44x7 needs boxes in height only.
        const int kx = LanczosBoxShrink(c.nWidth, c.nOutWidth), ky = LanczosBoxShrink(c.nHeight, c.nOutHeight);
        const Picture boxes = Boxes(TopDown(*pSource), kx, ky);
        for (int oy = 0; oy < c.nOutHeight; ++oy) {
            const Window rows = WindowAt(oy, c.nHeight, c.nOutHeight, ky, boxes.nHeight);
            for (int ox = 0; ox < c.nOutWidth; ++ox) {
                const Window columns = WindowAt(ox, c.nWidth, c.nOutWidth, kx, boxes.nWidth);
                for (int k = 0; k < 3; ++k) {
                    double dSum = 0;
                    for (size_t j = 0; j < rows.pixels.size(); ++j)
                        for (size_t i = 0; i < columns.pixels.size(); ++i)
                            dSum += rows.weights[j] * columns.weights[i] * boxes.At(columns.pixels[i], rows.pixels[j], k);
                    // The sampled weights need not add up to one, so the sum is divided by both
                    // totals, whose product is the total of the 2-D weights. Clamping comes after
                    // that, since the negative lobes can carry a value outside 0 to 255.
                    const double dExpected = std::floor(std::clamp(dSum / rows.dTotal / columns.dTotal, 0.0, 255.0) + 0.5);
                    const int nGot = DibRow(pOut->Bits(), pOut->Stride(), c.nOutHeight - 1 - oy)[ox * 3 + k];
                    ASSERT_LE(std::abs(nGot - dExpected), 1.0)
                        << c.nWidth << "x" << c.nHeight << " -> " << c.nOutWidth << "x" << c.nOutHeight << " at " << ox
                        << "," << oy << " channel " << k;
                }
            }
        }
    }
}

TEST(LanczosResize, FlatColoursAndUnreducedPicturesComeOutExact)
{
    // The weights add up to exactly one and an unreduced axis reads one pixel.
    std::mt19937 random(5);
    for (const auto& [nWidth, nHeight] : {std::pair{5, 4}, std::pair{1, 1}, std::pair{33, 2}}) {
        const std::unique_ptr<DibImage> pSource = RandomPicture(nWidth, nHeight, random);
        const std::unique_ptr<DibImage> pOut = ReduceByLanczos(*pSource, nWidth, nHeight);
        ASSERT_TRUE(pOut);
        // Both pictures are compared in stored order, so no row is flipped; the padding is left
        // out.
        for (int y = 0; y < nHeight; ++y)
            ASSERT_TRUE(std::equal(DibRow(pSource->Bits(), pSource->Stride(), y),
                                   DibRow(pSource->Bits(), pSource->Stride(), y) + nWidth * 3,
                                   DibRow(pOut->Bits(), pOut->Stride(), y)))
                << nWidth << "x" << nHeight << " row " << y;
    }
    for (const uint8_t nValue : {0, 1, 128, 254, 255}) {
        const std::unique_ptr<DibImage> pSource = DibImage::Create(97, 61);
        std::fill(pSource->Bits(), pSource->Bits() + pSource->SizeBytes(), nValue);
        // 97 to 5 is a reduction of 19.4 and so takes boxes as well as the filter, while 97 to 96
        // is hardly reduced at all. No tolerance here: weights adding up to slightly less than one
        // could turn 255 into 254.
        for (const auto& [nOutWidth, nOutHeight] : {std::pair{31, 29}, std::pair{5, 3}, std::pair{96, 1}}) {
            const std::unique_ptr<DibImage> pOut = ReduceByLanczos(*pSource, nOutWidth, nOutHeight);
            ASSERT_TRUE(pOut);
            for (int y = 0; y < nOutHeight; ++y)
                for (int x = 0; x < nOutWidth * 3; ++x)
                    ASSERT_EQ(DibRow(pOut->Bits(), pOut->Stride(), y)[x], nValue)
                        << int(nValue) << " to " << nOutWidth << "x" << nOutHeight;
        }
    }
}

// One axis that would grow is enough for a null result, and so is an empty one.
TEST(LanczosResize, NeverEnlarges)
{
    const std::unique_ptr<DibImage> pSource = DibImage::Create(4, 4);
    for (const auto& [nOutWidth, nOutHeight] : {std::pair{5, 4}, std::pair{4, 5}, std::pair{0, 4}, std::pair{4, 0}})
        EXPECT_FALSE(ReduceByLanczos(*pSource, nOutWidth, nOutHeight)) << nOutWidth << "x" << nOutHeight;
}

// 4000 to 666 is a reduction of 6.006, so boxes of 2 leave the filter just over 3; 4000 to 667 is
// 5.997, where they would leave less than 3, and the box stays 1.
TEST(LanczosResize, BoxesShrinkOnlyWhileTheFilterKeepsAThirdOrLess)
{
    // Reductions below 6 are the filter's alone; above, whole boxes leave it 3 to 6.
    const struct Case {
        int nIn, nOut, nBox;
    } cases[] = {{4000, 1920, 1}, {4000, 1000, 1}, {4000, 667, 1}, {4000, 666, 2}, {4000, 500, 2}, {4000, 444, 3},
                 {7, 1, 2}, {1, 1, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(LanczosBoxShrink(c.nIn, c.nOut), c.nBox) << c.nIn << " -> " << c.nOut;
}
