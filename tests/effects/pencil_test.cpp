/*
 * Checks the pencil effect, which turns a picture into black and white, first on small hand-worked
 * pictures and then by comparing its vector versions with a plain reference. An interior pixel
 * turns black when a channel is below the density or when the edge measure exceeds the threshold;
 * both comparisons are strict. The outermost pixels stay black. Most tests go through Sketched,
 * which paints into a new picture, while the fill byte test prepares its own destination. Passing
 * density 0 switches the darkness rule off, so that edges can be tested alone.
 */
#include <gtest/gtest.h>

#include <random>

#include "effects/pencil.h"
#include "tests/effects/effect_pictures.h"

namespace {

constexpr Bgr kBlack = {0, 0, 0};
constexpr Bgr kWhite = {255, 255, 255};

std::unique_ptr<DibImage> Sketched(const DibImage& src, int nEdge, int nDensity)
{
    // A new picture is all zero bytes, so a pixel the effect does not write reads as black.
    auto pDst = DibImage::Create(src.Width(), src.Height());
    fx::PencilSketch(src.Bits(), pDst->Bits(), src.Width(), src.Height(), nEdge, nDensity);
    return pDst;
}

// Interior columns (or rows) that came out black, as a bit string left to right.
std::string BlackColumns(const DibImage& dib, int nRow)
{
    // The two outer columns are left out because they are black whatever the picture shows; a
    // width of 10 gives eight characters.
    std::string s;
    for (int x = 1; x < dib.Width() - 1; ++x)
        s += PixelAt(dib, x, nRow) == kBlack ? '1' : '0';
    return s;
}

std::string BlackRows(const DibImage& dib, int x)
{
    std::string s;
    for (int i = 1; i < dib.Height() - 1; ++i)
        s += PixelAt(dib, x, i) == kBlack ? '1' : '0';
    return s;
}

TEST(PencilSketch, UniformAreasFollowTheDensity)
{
    // A flat picture has no edges, so the density alone decides. One channel is enough: 49 in blue
    // or in red is below 50 and blackens the pixel, while 50 in all three stays white.
    const struct {
        Bgr colour;
        int nDensity;
        Bgr interior;
    } cases[] = {
        {{128, 128, 128}, 50, kWhite}, {{40, 40, 40}, 50, kBlack}, {{40, 40, 40}, 0, kWhite},
        {{40, 40, 40}, 40, kWhite},    {{0, 0, 0}, 0, kWhite},     {{0, 0, 0}, 1, kBlack},
        {{49, 200, 200}, 50, kBlack},  {{200, 200, 49}, 50, kBlack}, {{50, 50, 50}, 50, kWhite},
    };
    for (const auto& c : cases) {
        auto pDst = Sketched(*UniformPicture(5, 4, c.colour), 50, c.nDensity);
        SCOPED_TRACE(testing::Message() << "level " << int(c.colour[0]) << ", density " << c.nDensity);
        for (int i = 0; i < 4; ++i)
            for (int x = 0; x < 5; ++x) {
                const bool bBorder = i == 0 || i == 3 || x == 0 || x == 4;
                EXPECT_EQ(PixelAt(*pDst, x, i), bBorder ? kBlack : c.interior) << x << ", " << i;
            }
    }
}

TEST(PencilSketch, StepsDrawLinesBeyondTheThreshold)
{
    // Beside a step the edge measure is twice its height, on both sides of it. A step of 30 gives
    // 60, which beats a threshold of 59 but not 60. The drawn line is two pixels wide, columns 3
    // and 4, the third and fourth characters. The red-only case shows that one channel suffices.
    const struct {
        int nStep, nEdge;
        bool bRedOnly;
        const char* pLine;
    } cases[] = {
        {30, 59, false, "00110000"}, {30, 60, false, "00000000"}, {50, 100, false, "00000000"},
        {51, 100, false, "00110000"}, {30, 59, true, "00110000"}, {30, 0, false, "00110000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "step " << c.nStep << ", threshold " << c.nEdge);
        // A vertical step between columns 3 and 4 and a horizontal one between memory rows 3 and 4.
        auto pVertical = DibImage::Create(10, 6);
        auto pHorizontal = DibImage::Create(6, 10);
        // Both pictures come from the same loop with the coordinates swapped, so one expected
        // string serves both directions.
        for (int a = 0; a < 10; ++a)
            for (int b = 0; b < 6; ++b) {
                const uint8_t high = uint8_t(100 + (a >= 4 ? c.nStep : 0));
                const Bgr colour = c.bRedOnly ? Bgr{100, 100, high} : Bgr{high, high, high};
                SetPixel(*pVertical, a, b, colour);
                SetPixel(*pHorizontal, b, a, colour);
            }
        EXPECT_EQ(BlackColumns(*Sketched(*pVertical, c.nEdge, 0), 2), c.pLine);
        EXPECT_EQ(BlackRows(*Sketched(*pHorizontal, c.nEdge, 0), 2), c.pLine);
    }
}

TEST(PencilSketch, SmallPicturesStayBlackAndThreeByThreeHasOnlyItsCentre)
{
    // An interior pixel needs a neighbour on every side, so a picture with a side of 1 or 2 has
    // none.
    for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {2, 5}, {5, 2}, {3, 3}}) {
        auto pDst = Sketched(*UniformPicture(w, h, {200, 200, 200}), 50, 50);
        for (int i = 0; i < h; ++i)
            for (int x = 0; x < w; ++x)
                EXPECT_EQ(PixelAt(*pDst, x, i), (w == 3 && x == 1 && i == 1) ? kWhite : kBlack);
    }
}

TEST(PencilSketch, FillBytesAreKeptAndRowsNotShifted)
{
    for (int w : {5, 101}) {
        auto pSrc = UniformPicture(w, 4, {128, 128, 128});
        auto pDst = DibImage::Create(w, 4);
        // Both widths leave one fill byte in a row: 15 bytes in 16, and 303 in 304. The marker
        // makes a write into it visible, and an interior pixel that was skipped or written at a
        // shifted place does not come out white.
        std::fill(pDst->Bits(), pDst->Bits() + pDst->SizeBytes(), 0xEE);
        fx::PencilSketch(pSrc->Bits(), pDst->Bits(), w, 4, 50, 50);
        for (int i = 1; i <= 2; ++i) {
            for (int x = 1; x < w - 1; ++x)
                ASSERT_EQ(PixelAt(*pDst, x, i), kWhite);
            const uint8_t* pRow = DibRow(pDst->Bits(), pDst->Stride(), i);
            for (size_t n = 3 * size_t(w); n < pDst->Stride(); ++n)
                EXPECT_EQ(pRow[n], 0xEE);
        }
    }
}

TEST(PencilSketchPaths, AgreeWithTheReferenceOnRandomPictures)
{
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> param(0, 100), odd(-2000, 2000);
    for (const auto& size : OddSizes()) {
        // Smooth pictures so that edges are not everywhere; a little noise on top.
        auto pSrc = RandomPicture(size[0], size[1], rng);
        // Levels now lie in 100..147, so neighbours differ by 47 at most and the thresholds drawn
        // from 0..100 can fall on either side of an edge.
        for (size_t n = 0; n < pSrc->SizeBytes(); ++n)
            pSrc->Bits()[n] = uint8_t(100 + pSrc->Bits()[n] % 48);
        // Braced initialisers are evaluated left to right, which keeps the order of the draws
        // fixed. The pairs outside 0..100 matter as well: a density of 256 or more is above every
        // channel value, and negative values must also be treated alike on all paths.
        const int params[][2] = {{param(rng), param(rng)}, {param(rng), 0}, {0, 0},
                                 {odd(rng), odd(rng)}, {-1, 300}, {765, 256}, {764, -5}};
        for (const auto& p : params) {
            SCOPED_TRACE(testing::Message() << "edge " << p[0] << ", density " << p[1]);
            ExpectPathsAgree(
                *pSrc,
                [&](const uint8_t* a, uint8_t* b, int w, int h) { fx::reference::PencilSketch(a, b, w, h, p[0], p[1]); },
                [&](fx::SimdIsa isa, const uint8_t* a, uint8_t* b, int w, int h) {
                    fx::PencilSketch(isa, a, b, w, h, p[0], p[1]);
                });
        }
    }
}

}  // namespace
