// The fast frame and glass painters against their plain per-pixel loops, byte for byte,
// on odd sizes, tiny and extreme pictures, and bands the frame kinds never pass.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "effects/frame.h"
#include "effects/glass.h"
#include "engine/random.h"
#include "tests/support/test_pictures.h"

namespace {

// The generator the painters here draw from.
RandomGenerator g_decorRandom;

struct Size { int nWidth, nHeight; };

const Size kOddSizes[] = {{1, 1}, {2, 2}, {3, 5}, {7, 3}, {13, 17}, {31, 33}, {64, 96}, {101, 64},
                          {127, 129}, {333, 65}, {17, 257}, {5, 400}, {40, 9}, {2, 31},
                          {2100, 30}};  // fades longer than the painters' tables

using Painter = std::function<void(const uint8_t*, uint8_t*, int, int)>;

// Runs both from the same generator state: the pictures and the draws taken must agree.
void ExpectSame(const DibImage& source, const Painter& fast, const Painter& plain, const char* pWhat, int nArg)
{
    const auto pFast = Blank(source);
    const auto pPlain = Blank(source);
    g_decorRandom.Seed(4242);
    fast(source.Bits(), pFast->Bits(), source.Width(), source.Height());
    const int nAfterFast = g_decorRandom.Next();
    g_decorRandom.Seed(4242);
    plain(source.Bits(), pPlain->Bits(), source.Width(), source.Height());
    const int nAfterPlain = g_decorRandom.Next();
    EXPECT_TRUE(SameBytes(*pFast, *pPlain))
        << pWhat << " " << nArg << " on " << source.Width() << "x" << source.Height();
    EXPECT_EQ(nAfterFast, nAfterPlain) << pWhat << " " << nArg << ": draws differ";
}

// Bands as the kinds pass them, and the ones they never do: none, one, wider than the picture.
std::vector<int> BandsFor(const Size& size)
{
    return {0, 1, 2, 3, size.nHeight / 16, size.nHeight / 10, size.nHeight / 2, size.nHeight,
            size.nWidth + 5, 2 * size.nHeight + 3, -4};
}

}  // namespace

TEST(DecorFastPaths, BandFrameMatchesThePlainLoop)
{
    for (const Size& size : kOddSizes) {
        const auto pSrc = RandomPicture(size.nWidth, size.nHeight, size.nWidth * 31u + size.nHeight);
        for (int nVariant : {0, 6, 7})
            for (int nBand : BandsFor(size))
                ExpectSame(*pSrc,
                           [&](auto s, auto d, int w, int h) { fx::PaintBandFrame(s, d, w, h, nBand, nVariant, g_decorRandom.Draw()); },
                           [&](auto s, auto d, int w, int h) { fx::reference::PaintBandFrame(s, d, w, h, nBand, nVariant, g_decorRandom.Draw()); },
                           "band variant/band", nVariant * 1000 + nBand);
    }
}

TEST(DecorFastPaths, JaggedFrameMatchesThePlainLoop)
{
    for (const Size& size : kOddSizes) {
        const auto pSrc = RandomPicture(size.nWidth, size.nHeight, size.nWidth * 17u + size.nHeight);
        for (int nKind : {3, 4})
            for (int nBand : BandsFor(size))
                ExpectSame(*pSrc,
                           [&](auto s, auto d, int w, int h) { fx::PaintJaggedFrame(s, d, w, h, nBand, nKind); },
                           [&](auto s, auto d, int w, int h) { fx::reference::PaintJaggedFrame(s, d, w, h, nBand, nKind); },
                           "jagged kind/band", nKind * 1000 + nBand);
    }
}

TEST(DecorFastPaths, RoundFrameMatchesThePlainLoop)
{
    for (const Size& size : kOddSizes) {
        const auto pSrc = RandomPicture(size.nWidth, size.nHeight, size.nWidth * 13u + size.nHeight);
        for (int nFade : BandsFor(size))
            ExpectSame(*pSrc,
                       [&](auto s, auto d, int w, int h) { fx::PaintRoundFrame(s, d, w, h, nFade); },
                       [&](auto s, auto d, int w, int h) { fx::reference::PaintRoundFrame(s, d, w, h, nFade); },
                       "round fade", nFade);
    }
}

TEST(DecorFastPaths, GlassMatchesThePlainLoop)
{
    std::vector<int> table(fx::kRandomTableSize);
    g_decorRandom.Seed(77);
    for (int& nEntry : table)
        nEntry = g_decorRandom.Next();
    table[0] = 32767;
    table[1] = 0;
    for (const Size& size : kOddSizes) {
        const auto pSrc = RandomPicture(size.nWidth, size.nHeight, size.nWidth * 7u + size.nHeight);
        for (int nCount : {16, 12, 8, 1})
            for (int nDepth : {0, 1, 50, 99, 100, 101, 1000, -1, -50, -100, INT_MAX, INT_MIN})
                ExpectSame(*pSrc,
                           [&](auto s, auto d, int w, int h) { fx::PaintGlassTiles(s, d, w, h, nCount, nDepth, table.data()); },
                           [&](auto s, auto d, int w, int h) {
                               fx::reference::PaintGlassTiles(s, d, w, h, nCount, nDepth, table.data());
                           },
                           "glass count/depth", nCount * 100000 + nDepth % 100000);
    }
}

// Pictures too low for a jagged tooth or a round fade, and the smallest pictures, come
// back unchanged from every kind that has nothing to draw on them.
TEST(DecorOpenCases, TooLowForTheFrameCopiesThePicture)
{
    struct Case { int nKind, nWidth, nHeight; };
    const Case cases[] = {
        {4, 40, 15}, {3, 40, 31}, {4, 1, 1}, {3, 3, 5},
        {5, 2, 2}, {5, 3, 5}, {5, 40, 9}, {5, 1, 1}, {5, 1, 9},
        {0, 2, 2}, {6, 3, 5}, {7, 1, 1},
    };
    for (const Case& c : cases) {
        const auto pSrc = RandomPicture(c.nWidth, c.nHeight, 9);
        const auto pDst = Blank(*pSrc);
        fx::DrawFrame(pSrc->Bits(), pDst->Bits(), c.nWidth, c.nHeight, c.nKind, g_decorRandom.Draw());
        EXPECT_TRUE(SamePixels(*pSrc, *pDst)) << "kind " << c.nKind << " on " << c.nWidth << "x" << c.nHeight;
        EXPECT_TRUE(FillBytesClear(*pDst));
    }
}

// Every kind on narrow, tall and tiny pictures: ends, stays inside the pictures and the
// table (the sanitizer build watches), and equals the plain loop.
TEST(DecorOpenCases, ExtremeShapesStayInBounds)
{
    const Size shapes[] = {{1, 1}, {2, 2}, {3, 5}, {5, 4000}, {16, 100000}, {1, 70000}, {6000, 1}, {9000, 3}};
    std::vector<int> table(fx::kRandomTableSize);
    g_decorRandom.Seed(5);
    for (int& nEntry : table)
        nEntry = g_decorRandom.Next();
    for (const Size& size : shapes) {
        const auto pSrc = RandomPicture(size.nWidth, size.nHeight, 21);
        for (int nKind = 0; nKind <= 7; ++nKind) {
            const auto pDst = Blank(*pSrc);
            fx::DrawFrame(pSrc->Bits(), pDst->Bits(), size.nWidth, size.nHeight, nKind, g_decorRandom.Draw());
            EXPECT_TRUE(FillBytesClear(*pDst)) << "frame kind " << nKind;
        }
        for (int nCount : {16, 12, 8})
            ExpectSame(*pSrc,
                       [&](auto s, auto d, int w, int h) { fx::PaintGlassTiles(s, d, w, h, nCount, 100, table.data()); },
                       [&](auto s, auto d, int w, int h) { fx::reference::PaintGlassTiles(s, d, w, h, nCount, 100, table.data()); },
                       "glass count", nCount);
    }
}
