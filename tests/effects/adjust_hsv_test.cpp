/*
 * Checks the hue, saturation and value adjustment against known colours and checks each vector
 * path against the plain reference version. Fixed cases go pixel by pixel through ExpectConverted,
 * which holds the reference and the supported paths to one expected colour. Larger pictures then
 * test row handling, fill bytes and the returned last pixel, and random pictures and the full
 * colour cube compare the paths with the reference.
 */
#include <gtest/gtest.h>

#include <random>

#include "effects/adjust_hsv.h"
#include "tests/effects/effect_pictures.h"

namespace {

// Takes the channels in the usual red, green, blue order and stores them blue first, as the pixels
// lie in memory.
constexpr Bgr Rgb(int r, int g, int b)
{
    return {uint8_t(b), uint8_t(g), uint8_t(r)};
}

// Hue is in degrees; saturation and value are percentages added to 100, so 40 means times 1.4 and
// -100 means times 0.
struct HsvCase {
    int nHue, nSat, nVal;
    Bgr in, out;
};

// One pixel through the reference and through every vector path.
void ExpectConverted(const HsvCase& c)
{
    auto pSrc = UniformPicture(1, 1, c.in);
    auto pDst = DibImage::Create(1, 1);
    fx::reference::AdjustHsv(pSrc->Bits(), pDst->Bits(), 1, 1, c.nHue, c.nSat, c.nVal);
    EXPECT_EQ(PixelAt(*pDst, 0, 0), c.out) << "reference";
    for (fx::SimdIsa isa : SupportedIsas()) {
        // Cleared so that a path which writes nothing cannot pass on the result of the one before
        // it.
        pDst->Clear();
        fx::AdjustHsv(isa, pSrc->Bits(), pDst->Bits(), 1, 1, c.nHue, c.nSat, c.nVal);
        EXPECT_EQ(PixelAt(*pDst, 0, 0), c.out) << IsaName(isa);
    }
}

TEST(AdjustHsv, SettingsTurnPixelsIntoTheKnownColours)
{
    // For {0, 40, 10} on (200, 100, 50), value becomes 200 × 1.1 = 220 and saturation 191 × 1.4 is
    // held at 255, which takes the smallest channel to 0. Hue is kept in whole steps of 360/255
    // degrees, so a turn of 1 degree is lost on pure red while 2 degrees show.
    const HsvCase cases[] = {
        // neutral settings: only the colour model's own drift
        {0, 0, 0, Rgb(255, 0, 0), Rgb(255, 0, 0)},
        {0, 0, 0, Rgb(0, 255, 0), Rgb(1, 255, 0)},
        {0, 0, 0, Rgb(255, 255, 0), Rgb(253, 255, 0)},
        {0, 0, 0, Rgb(200, 100, 50), Rgb(200, 100, 51)},
        {0, 0, 0, Rgb(0, 5, 183), Rgb(0, 2, 183)},
        {0, 0, 0, Rgb(90, 90, 90), Rgb(90, 90, 90)},
        // the default settings
        {0, 40, 10, Rgb(200, 100, 50), Rgb(220, 72, 0)},
        // saturation and value
        {0, -100, 0, Rgb(200, 100, 50), Rgb(200, 200, 200)},
        {77, 50, -100, Rgb(200, 100, 50), Rgb(0, 0, 0)},
        {0, 100, 100, Rgb(200, 100, 50), Rgb(255, 83, 0)},
        {0, 0, 100, Rgb(10, 20, 30), Rgb(20, 40, 60)},
        // hue turns
        {180, 0, 0, Rgb(255, 0, 0), Rgb(0, 255, 255)},
        {-180, 0, 0, Rgb(255, 0, 0), Rgb(0, 255, 255)},
        {90, 0, 0, Rgb(255, 0, 0), Rgb(127, 255, 0)},
        {-90, 0, 0, Rgb(255, 0, 0), Rgb(127, 0, 255)},
        {1, 0, 0, Rgb(255, 0, 0), Rgb(255, 0, 0)},
        {-1, 0, 0, Rgb(255, 0, 0), Rgb(255, 0, 0)},
        {2, 0, 0, Rgb(255, 0, 0), Rgb(255, 5, 0)},
        {-2, 0, 0, Rgb(255, 0, 0), Rgb(255, 0, 5)},
        // stored settings beyond the window's ranges: held to 0..255, no overflow
        {0, 2000000000, 2000000000, Rgb(200, 100, 50), Rgb(255, 83, 0)},
        {0, -1000, 0, Rgb(200, 100, 50), Rgb(200, 200, 200)},
        {0, 0, -1000, Rgb(200, 100, 50), Rgb(0, 0, 0)},
    };
    for (const HsvCase& c : cases) {
        // Bgr holds blue first, so index 2 is red.
        SCOPED_TRACE(testing::Message() << "settings " << c.nHue << ", " << c.nSat << ", " << c.nVal
                                        << ", red " << int(c.in[2]));
        ExpectConverted(c);
    }
}

TEST(AdjustHsv, ReturnsTheLastPixelsAdjustedValues)
{
    // Hue -2 is a shift of -1.42: hues 1 and 2 become 0, hue 0 becomes 255.
    const struct {
        // The expected hues fit cutting towards zero: 2 - 1.42 = 0.58 and 1 - 1.42 = -0.42 both
        // give 0, while 0 - 1.42 gives -1, which wraps to 255. Rounding down would turn the middle
        // case into 255 as well.
        Bgr in;
        int nHue;
    } cases[] = {{Rgb(255, 0, 0), 255}, {Rgb(255, 6, 0), 0}, {Rgb(255, 11, 0), 0}};
    for (const auto& c : cases) {
        // The other pixels are blue, whose hue is far from those expected, so values returned from
        // any of them would be noticed.
        auto pSrc = UniformPicture(3, 2, Rgb(0, 0, 255));
        SetPixel(*pSrc, 2, 1, c.in);  // memory row 1 is visited last
        auto pDst = DibImage::Create(3, 2);
        const fx::HsvPixel scalar = fx::reference::AdjustHsv(pSrc->Bits(), pDst->Bits(), 3, 2, -2, 0, 0);
        const fx::HsvPixel fast = fx::AdjustHsv(pSrc->Bits(), pDst->Bits(), 3, 2, -2, 0, 0);
        EXPECT_EQ(scalar.nHue, c.nHue);
        EXPECT_EQ(fast.nHue, c.nHue);
        EXPECT_EQ(fast.nSat, 255);
        EXPECT_EQ(fast.nVal, 255);
    }
    auto pSrc = UniformPicture(2, 2, Rgb(200, 100, 50));
    auto pDst = DibImage::Create(2, 2);
    const fx::HsvPixel last = fx::AdjustHsv(pSrc->Bits(), pDst->Bits(), 2, 2, 0, 40, 10);
    // (200, 100, 50) has a hue of 20 degrees, and 20 × 255 / 360 = 14.17 is stored as 14.
    EXPECT_EQ(last.nHue, 14);
    EXPECT_EQ(last.nSat, 255);  // 191 × 1.4 = 267, held at 255
    EXPECT_EQ(last.nVal, 220);
}

TEST(AdjustHsv, EveryPixelOfEveryRowIsConvertedAndFillBytesKept)
{
    // Greys of every level, red and cyan come back unchanged from neutral settings, and
    // doubled value turns (10, 20, 30) into (20, 40, 60); a shifted row would show.
    auto Colour = [](int x, int i) {
        // Adding the row number moves the pattern by one column per row, so the same column holds
        // a different kind of colour in the next row.
        switch ((x + i) % 4) {
        case 0: return Rgb(255, 0, 0);
        case 1: return Rgb(0, 255, 255);
        case 2: return Rgb(10, 20, 30);
        default: { const int v = (x * 7 + i * 50) % 256; return Rgb(v, v, v); }
        }
    };
    // DIB rows are padded to four bytes: 5 pixels take 15 bytes and 101 take 303, so both widths
    // leave a fill byte to check. They also do not divide evenly into vector-sized blocks, which
    // brings in the handling of a row's last pixels.
    for (int nWidth : {5, 101}) {
        auto pSrc = DibImage::Create(nWidth, 3);
        for (int i = 0; i < 3; ++i)
            for (int x = 0; x < nWidth; ++x)
                SetPixel(*pSrc, x, i, Colour(x, i));
        for (int nValue : {0, 100}) {
            auto pDst = DibImage::Create(nWidth, 3);
            // The marker covers the whole picture, so a fill byte overwritten with another value
            // shows up below.
            std::fill(pDst->Bits(), pDst->Bits() + pDst->SizeBytes(), 0xEE);
            fx::AdjustHsv(pSrc->Bits(), pDst->Bits(), nWidth, 3, 0, 0, nValue);
            for (int i = 0; i < 3; ++i) {
                for (int x = 0; x < nWidth; ++x) {
                    Bgr expected = Colour(x, i);
                    if (nValue == 100 && (x + i) % 4 == 2)
                        expected = Rgb(20, 40, 60);
                    else if (nValue == 100)
                        continue;  // greys, red and cyan are already at or beyond their limit
                    ASSERT_EQ(PixelAt(*pDst, x, i), expected) << x << ", " << i;
                }
                const uint8_t* pRow = DibRow(pDst->Bits(), pDst->Stride(), i);
                // The pixels end at 3 × nWidth bytes; what remains up to the stride is fill.
                for (size_t n = 3 * size_t(nWidth); n < pDst->Stride(); ++n)
                    EXPECT_EQ(pRow[n], 0xEE) << "fill byte " << n << " of row " << i;
            }
        }
    }
}

TEST(AdjustHsvPaths, AgreeWithTheReferenceOnRandomPictures)
{
    // A fixed seed makes a failure repeatable. Pictures and settings draw from the same generator,
    // so changing the order of the draws changes every later case.
    std::mt19937 rng(20261215);
    std::uniform_int_distribution<int> hue(-180, 180), pct(-100, 100);
    for (const auto& size : OddSizes()) {
        auto pSrc = RandomPicture(size[0], size[1], rng);
        const int h = hue(rng), s = pct(rng), v = pct(rng);
        SCOPED_TRACE(testing::Message() << "settings " << h << ", " << s << ", " << v);
        ExpectPathsAgree(
            *pSrc,
            [&](const uint8_t* a, uint8_t* b, int w, int ht) { fx::reference::AdjustHsv(a, b, w, ht, h, s, v); },
            [&](fx::SimdIsa isa, const uint8_t* a, uint8_t* b, int w, int ht) {
                fx::AdjustHsv(isa, a, b, w, ht, h, s, v);
            });
    }
}

// The vector path rewrites the colour model's divisions; every colour of the cube checks it.
TEST(AdjustHsvPaths, AgreeWithTheReferenceOnEveryColour)
{
    // 4096 × 4096 is 2^24, exactly one pixel for each 24-bit colour.
    auto pCube = DibImage::Create(4096, 4096);
    for (int i = 0; i < 4096; ++i)
        for (int x = 0; x < 4096; ++x) {
            // n runs through 0 to 2^24 - 1, and its three bytes become the channels: row 16,
            // column 515 gives n = 0x010203, which is blue 3, green 2, red 1.
            const int n = i * 4096 + x;
            SetPixel(*pCube, x, i, {uint8_t(n), uint8_t(n >> 8), uint8_t(n >> 16)});
        }
    // The first setting raises saturation and value without turning the hue. The second turns the
    // hue backwards, lowers saturation and raises value, so wrapping and both directions of
    // scaling are covered.
    const int settings[][3] = {{0, 40, 10}, {-2, -37, 63}};
    for (const auto& s : settings) {
        SCOPED_TRACE(testing::Message() << "settings " << s[0] << ", " << s[1] << ", " << s[2]);
        ExpectPathsAgree(
            *pCube,
            [&](const uint8_t* a, uint8_t* b, int w, int h) { fx::reference::AdjustHsv(a, b, w, h, s[0], s[1], s[2]); },
            [&](fx::SimdIsa isa, const uint8_t* a, uint8_t* b, int w, int h) {
                fx::AdjustHsv(isa, a, b, w, h, s[0], s[1], s[2]);
            });
    }
}

}  // namespace
