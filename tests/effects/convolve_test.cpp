/*
 * Checks a 3 × 3 convolution with the soft kernel and the depth-dependent sharp kernels, first on
 * pictures simple enough to work out by hand, then by comparing the vector paths with a plain
 * reference. Results are sums of nine weighted bytes, cut to a whole number and held to 0..255,
 * for interior pixels only. Convolved gives most tests a black destination, so the outer frame can
 * be expected to stay black. The random tests draw pictures and weights from one seeded generator,
 * so adding or moving a draw changes the inputs that follow.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>

#include "effects/convolve.h"
#include "tests/effects/effect_pictures.h"

namespace {

constexpr const double* kSoft = fx::kSoftKernel;

// Runs the effect as the engine does, into a fresh all-black picture.
std::unique_ptr<DibImage> Convolved(const DibImage& src, const double* pKernel)
{
    auto pDst = DibImage::Create(src.Width(), src.Height());
    fx::Convolve3x3(src.Bits(), pDst->Bits(), src.Width(), src.Height(), pKernel);
    return pDst;
}

bool IsGrey(Bgr p, int v)
{
    return p[0] == v && p[1] == v && p[2] == v;
}

TEST(SharpKernel, FollowsTheDepth)
{
    // Index 4 is the centre, 1, 3, 5 and 7 are the edges, and 0, 2, 6 and 8 the corners. EXPECT_EQ
    // compares doubles exactly, so a weight one step off its decimal fails; it does not tell 0.0
    // from -0.0.
    const std::array<double, 9> k0 = SharpKernel(0), k100 = SharpKernel(100);
    EXPECT_EQ(k0[4], 2.0);
    EXPECT_EQ(k0[1], -0.3);
    EXPECT_EQ(k100[4], 3.5);
    EXPECT_EQ(k100[7], -0.5);
    for (int n : {0, 2, 6, 8})
        EXPECT_EQ(k0[n], 0.0);
}

TEST(SoftEffect, UniformAreaBecomesNinetyNinePercentForEveryLevel)
{
    for (int v = 0; v < 256; ++v) {
        auto pSrc = UniformPicture(5, 4, {uint8_t(v), uint8_t(v), uint8_t(v)});
        auto pDst = Convolved(*pSrc, kSoft);
        // Nine weights of 0.11 add up to 0.99, and the integer division cuts as the effect does:
        // level 150 gives 148.5 and so 148.
        for (int i = 1; i <= 2; ++i)
            for (int x = 1; x <= 3; ++x)
                ASSERT_TRUE(IsGrey(PixelAt(*pDst, x, i), v * 99 / 100)) << "level " << v;
    }
}

TEST(SoftEffect, OneBrightPixelSpreadsOverItsNeighbourhood)
{
    // In a 5 × 5 picture the interior is exactly the nine pixels that touch the centre, itself
    // included. Each meets the bright pixel under a different weight, and each gets 0.11 * 255 =
    // 28.05, cut to 28.
    auto pSrc = UniformPicture(5, 5, {0, 0, 0});
    SetPixel(*pSrc, 2, 2, {255, 255, 255});
    auto pDst = Convolved(*pSrc, kSoft);
    for (int i = 1; i <= 3; ++i)
        for (int x = 1; x <= 3; ++x)
            EXPECT_TRUE(IsGrey(PixelAt(*pDst, x, i), 28)) << x << ", " << i;
}

TEST(SharpEffect, UniformAreasScaleWithTheKernelSum)
{
    // The sharp weights add up to 0.8 at depth 0, 1.15 at depth 50 and 1.5 at depth 100. Level 200
    // at depth 100 would give 300 and is held at 255.
    const struct {
        int nDepth, nLevel, nResult;
    } cases[] = {{0, 100, 80},  {50, 100, 115}, {100, 100, 150},
                 {0, 200, 160}, {50, 200, 230}, {100, 200, 255}};
    for (const auto& c : cases) {
        const std::array<double, 9> k = SharpKernel(c.nDepth);
        auto pSrc = UniformPicture(4, 4, {uint8_t(c.nLevel), uint8_t(c.nLevel), uint8_t(c.nLevel)});
        auto pDst = Convolved(*pSrc, k.data());
        for (int i = 1; i <= 2; ++i)
            for (int x = 1; x <= 2; ++x)
                EXPECT_TRUE(IsGrey(PixelAt(*pDst, x, i), c.nResult))
                    << "depth " << c.nDepth << ", level " << c.nLevel;
    }
}

TEST(SharpEffect, OneBrightPixelOnGrey)
{
    // At depth 50 the centre weight is 2.75 and each edge weight -0.4. The bright pixel gives 550
    // - 160 = 390, held at 255; its edge neighbours give 275 - 0.4 * 500 = 75. Diagonal neighbours
    // meet it under a zero weight, so they keep the 115 of plain grey, as do pixels further off.
    const struct {
        int nDepth, nCentre, nEdge, nCorner;
    } cases[] = {{50, 255, 75, 115}, {0, 255, 50, 80}};
    for (const auto& c : cases) {
        const std::array<double, 9> k = SharpKernel(c.nDepth);
        auto pSrc = UniformPicture(7, 7, {100, 100, 100});
        SetPixel(*pSrc, 3, 3, {200, 200, 200});
        auto pDst = Convolved(*pSrc, k.data());
        SCOPED_TRACE(testing::Message() << "depth " << c.nDepth);
        EXPECT_TRUE(IsGrey(PixelAt(*pDst, 3, 3), c.nCentre));
        for (auto [x, i] : {std::pair{2, 3}, {4, 3}, {3, 2}, {3, 4}})
            EXPECT_TRUE(IsGrey(PixelAt(*pDst, x, i), c.nEdge)) << x << ", " << i;
        for (auto [x, i] : {std::pair{2, 2}, {4, 2}, {2, 4}, {4, 4}, {1, 1}, {5, 5}})
            EXPECT_TRUE(IsGrey(PixelAt(*pDst, x, i), c.nCorner)) << x << ", " << i;
    }
}

TEST(Convolve3x3, OuterFrameStaysBlackAndSmallPicturesAllBlack)
{
    const std::array<double, 9> sharp = SharpKernel(50);
    for (const auto& size : OddSizes()) {
        const int w = size[0], h = size[1];
        auto pSrc = UniformPicture(w, h, {200, 150, 100});
        for (const double* pKernel : {kSoft, sharp.data()}) {
            auto pDst = Convolved(*pSrc, pKernel);
            for (int i = 0; i < h; ++i) {
                for (int x = 0; x < w; ++x) {
                    if (i == 0 || i == h - 1 || x == 0 || x == w - 1) {
                        ASSERT_TRUE(IsGrey(PixelAt(*pDst, x, i), 0)) << w << " x " << h << " at " << x << ", " << i;
                    }
                }
            }
            // This compares pointers, not weights, to tell which kernel is in use. The one
            // interior pixel gives 198, 148.5 and 99.
            if (w == 3 && h == 3 && pKernel == kSoft) {
                EXPECT_EQ(PixelAt(*pDst, 1, 1), (Bgr{198, 148, 99}));
            }
        }
    }
}

TEST(Convolve3x3, ChannelsStayApartAndRowsAreNotShifted)
{
    // Width 5 (stride 16) and 101 (stride 304): every interior pixel keeps its own colour.
    for (int w : {5, 101}) {
        auto pSrc = UniformPicture(w, 4, {10, 100, 200});
        auto pDst = DibImage::Create(w, 4);
        // The destination is filled by hand rather than through Convolved, so that a write beyond
        // a row's last pixel shows up in its fill bytes.
        std::fill(pDst->Bits(), pDst->Bits() + pDst->SizeBytes(), 0xEE);
        fx::Convolve3x3(pSrc->Bits(), pDst->Bits(), w, 4, kSoft);
        for (int i = 1; i <= 2; ++i) {
            // The soft sum of 10, 100 and 200 is 9.9, 99 and 198. Three different results would
            // reveal swapped channels or a row start that is off by a byte.
            for (int x = 1; x < w - 1; ++x)
                ASSERT_EQ(PixelAt(*pDst, x, i), (Bgr{9, 99, 198})) << x << ", " << i;
            const uint8_t* pRow = DibRow(pDst->Bits(), pDst->Stride(), i);
            for (size_t n = 3 * size_t(w); n < pDst->Stride(); ++n)
                EXPECT_EQ(pRow[n], 0xEE) << "fill byte of row " << i;
        }
    }
}

TEST(Convolve3x3Paths, AgreeWithTheReferenceOnRandomPicturesAndKernels)
{
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> depth(0, 100);
    std::uniform_real_distribution<double> weight(-1.5, 1.5);
    for (const auto& size : OddSizes()) {
        auto pSrc = RandomPicture(size[0], size[1], rng);
        std::array<double, 9> random;
        for (double& k : random)
            k = weight(rng);
        // Zero corners of either sign are left out by the vector path.
        std::array<double, 9> signedZeros = SharpKernel(depth(rng));
        signedZeros[0] = -0.0;
        signedZeros[8] = -0.0;
        // Zeros at the centre and at one edge, among otherwise random weights, test that a path
        // does not count on zeros being at the corners alone.
        std::array<double, 9> zeroCentre = random;
        zeroCentre[4] = -0.0;
        zeroCentre[1] = 0.0;
        const std::array<double, 9> soft = std::to_array(fx::kSoftKernel);
        // One weight for all nine, but sums that reach beyond 0..255 and must be held.
        std::array<double, 9> bright, dark;
        // Nine weights of 0.2 add up to 1.8, so a white area reaches 459 and must be held at 255.
        // The -0.05 weights take every sum to zero or below, which must give 0.
        bright.fill(0.2);
        dark.fill(-0.05);
        for (const auto& k : {SharpKernel(depth(rng)), soft, bright, dark, random, signedZeros, zeroCentre}) {
            ExpectPathsAgree(
                *pSrc,
                [&](const uint8_t* a, uint8_t* b, int w, int h) { fx::reference::Convolve3x3(a, b, w, h, k.data()); },
                [&](fx::SimdIsa isa, const uint8_t* a, uint8_t* b, int w, int h) {
                    fx::Convolve3x3(isa, a, b, w, h, k.data());
                });
        }
    }
}

// The sum that leaving out a zero product could change: a black neighbourhood, where every
// product is a zero whose sign follows the weight's, and the sum stays a zero throughout.
TEST(Convolve3x3Paths, SignedZeroSumsTruncateAlike)
{
    auto pSrc = UniformPicture(6, 5, {0, 0, 0});
    // The one byte that is not zero lies in the last column, which is never written but is read as
    // a neighbour of column 4. No weight is above 0 or below -0.9, so each sum lies between -0.9
    // and 0.
    SetPixel(*pSrc, 5, 2, {1, 0, 0});
    const std::array<double, 9> k = {-0.0, -0.7, 0.0, -0.2, 0.0, -0.0, -0.0, -0.9, 0.0};
    ExpectPathsAgree(
        *pSrc, [&](const uint8_t* a, uint8_t* b, int w, int h) { fx::reference::Convolve3x3(a, b, w, h, k.data()); },
        [&](fx::SimdIsa isa, const uint8_t* a, uint8_t* b, int w, int h) {
            fx::Convolve3x3(isa, a, b, w, h, k.data());
        });
}

}  // namespace
