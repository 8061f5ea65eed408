// The effects split their rows over threads; every byte must still be the one the plain
// loop writes, whatever the number of bands (ctest runs this with several thread counts).
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "effects/adjust_hsv.h"
#include "effects/auto_levels.h"
#include "effects/convolve.h"
#include "effects/frame.h"
#include "effects/glass.h"
#include "effects/pencil.h"
#include "tests/support/test_pictures.h"

namespace {

using Effect = std::function<void(const uint8_t*, uint8_t*, int, int)>;

// Both functions take source, destination, width and height. An effect's other parameters are
// fixed inside the lambdas, so one loop can run every case.
struct BandCase {
    const char* pszName;
    Effect fast;
    Effect reference;
};

// The lambdas in Cases() capture nothing and read these two arrays when they run, after Cases()
// has returned, so the arrays need static lifetime.
double g_sharp[9];
int g_table[fx::kRandomTableSize];

std::vector<BandCase> Cases()
{
    // The depth call works on its array in place, so it gets a fresh copy of the constant kernel.
    std::memcpy(g_sharp, fx::kSharpKernel, sizeof g_sharp);
    fx::SharpKernelForDepth(37, g_sharp);
    // A fixed formula instead of a generator: fast and reference read the same table, and the
    // remainder keeps entries within 0..kRandomMax.
    for (int i = 0; i < fx::kRandomTableSize; ++i)
        g_table[i] = (i * 7919) % (fx::kRandomMax + 1);
    // The frame thickness follows the height: 5 x 1000 gives a band of 1000 / 12 = 83, far wider
    // than the picture, while 64 x 67 gives 5.
    return {
        {"sharp", [](auto s, auto d, int w, int h) { fx::Convolve3x3(s, d, w, h, g_sharp); },
         [](auto s, auto d, int w, int h) { fx::reference::Convolve3x3(s, d, w, h, g_sharp); }},
        {"soft", [](auto s, auto d, int w, int h) { fx::Convolve3x3(s, d, w, h, fx::kSoftKernel); },
         [](auto s, auto d, int w, int h) { fx::reference::Convolve3x3(s, d, w, h, fx::kSoftKernel); }},
        {"pencil", [](auto s, auto d, int w, int h) { fx::PencilSketch(s, d, w, h, 40, 60); },
         [](auto s, auto d, int w, int h) { fx::reference::PencilSketch(s, d, w, h, 40, 60); }},
        {"saturation", [](auto s, auto d, int w, int h) { fx::AdjustHsv(s, d, w, h, -70, 30, -10); },
         [](auto s, auto d, int w, int h) { fx::reference::AdjustHsv(s, d, w, h, -70, 30, -10); }},
        {"auto", [](auto s, auto d, int w, int h) { fx::AutoLevels(s, d, w, h); },
         [](auto s, auto d, int w, int h) { fx::reference::AutoLevels(s, d, w, h); }},
        {"band frame", [](auto s, auto d, int w, int h) { fx::PaintBandFrame(s, d, w, h, h / 12, 0, nullptr); },
         [](auto s, auto d, int w, int h) { fx::reference::PaintBandFrame(s, d, w, h, h / 12, 0, nullptr); }},
        {"round frame", [](auto s, auto d, int w, int h) { fx::PaintRoundFrame(s, d, w, h, h / 10); },
         [](auto s, auto d, int w, int h) { fx::reference::PaintRoundFrame(s, d, w, h, h / 10); }},
        {"glass", [](auto s, auto d, int w, int h) { fx::PaintGlassTiles(s, d, w, h, 12, -60, g_table); },
         [](auto s, auto d, int w, int h) { fx::reference::PaintGlassTiles(s, d, w, h, 12, -60, g_table); }},
    };
}

// Tall enough for several bands; the auto correction's extremes sit in one band only, so
// a band that stretched by its own extremes would show.
TEST(EffectBands, EveryBandWritesThePlainLoopsBytes)
{
    // Widths 37, 101 and 5 leave fill bytes (3 × 37 = 111, padded to 112); 64 and 400 leave none.
    const int kSizes[][2] = {{37, 300}, {101, 131}, {64, 67}, {5, 1000}, {400, 66}};
    for (const BandCase& c : Cases()) {
        for (const auto& size : kSizes) {
            const int nWidth = size[0], nHeight = size[1];
            SCOPED_TRACE(testing::Message() << c.pszName << " " << nWidth << "x" << nHeight);
            auto pSrc = RandomPicture(nWidth, nHeight, 1234u + nWidth);
            for (int i = 0; i < nHeight; ++i)
                for (int x = 0; x < nWidth; ++x) {
                    Bgr p = PixelAt(*pSrc, x, i);
                    // 0 becomes 60 and 255 becomes 145, which leaves room on both sides for the
                    // extremes set below.
                    for (uint8_t& v : p)
                        v = static_cast<uint8_t>(60 + v / 3);
                    SetPixel(*pSrc, x, i, p);
                }
            // This must follow the squeeze, which would turn 3 into 61 and 250 into 143.
            SetPixel(*pSrc, nWidth / 2, nHeight - 2, Bgr{3, 250, 9});
            // Both destinations start as equal blank pictures, because SameBytes compares the fill
            // bytes as well as the pixels.
            auto pFast = Blank(*pSrc);
            auto pPlain = Blank(*pSrc);
            c.fast(pSrc->Bits(), pFast->Bits(), nWidth, nHeight);
            c.reference(pSrc->Bits(), pPlain->Bits(), nWidth, nHeight);
            EXPECT_TRUE(SameBytes(*pFast, *pPlain));
        }
    }
}

}  // namespace
