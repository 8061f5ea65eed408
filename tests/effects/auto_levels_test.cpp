/*
 * Checks a stretch of each colour channel's levels on small pictures whose results can be worked
 * out by hand, and compares its vector paths with a plain reference on random ones. Levelled runs
 * the effect into a new picture of the same size; the tests then read single pixels and use
 * BorderIsBlack on the outer frame. The expected figures follow (v - lo) * 255 / (hi - lo), cut to
 * a whole number, with lo and hi taken from the interior pixels. The fill-byte test calls the
 * effect directly, because it needs a destination filled beforehand.
 */
#include <gtest/gtest.h>

#include <random>

#include "effects/auto_levels.h"
#include "tests/effects/effect_pictures.h"

namespace {

std::unique_ptr<DibImage> Levelled(const DibImage& src)
{
    auto pDst = DibImage::Create(src.Width(), src.Height());
    fx::AutoLevels(src.Bits(), pDst->Bits(), src.Width(), src.Height());
    return pDst;
}

// Where the width or height is 1 or 2 each pixel is an outermost one, so the check then covers the
// whole picture.
bool BorderIsBlack(const DibImage& dib)
{
    for (int i = 0; i < dib.Height(); ++i)
        for (int x = 0; x < dib.Width(); ++x)
            if ((i == 0 || i == dib.Height() - 1 || x == 0 || x == dib.Width() - 1) &&
                PixelAt(dib, x, i) != Bgr{0, 0, 0})
                return false;
    return true;
}

TEST(AutoLevels, ThreeByThreeUsesTheFallBacks)
{
    auto pSrc = UniformPicture(3, 3, {255, 255, 255});
    SetPixel(*pSrc, 1, 1, {0, 128, 255});  // blue 0, green 128, red 255
    auto pDst = Levelled(*pSrc);
    // The single interior pixel gives each channel one value. Green 128 takes lo 128 and hi 255
    // and so becomes 0, while blue 0 and red 255 take the full range and keep their value.
    EXPECT_EQ(PixelAt(*pDst, 1, 1), (Bgr{0, 0, 255}));
    EXPECT_TRUE(BorderIsBlack(*pDst));
}

TEST(AutoLevels, FlatInteriorsFallBack)
{
    const struct {
        Bgr interior, result;
    } cases[] = {
        {{50, 100, 200}, {0, 0, 0}},        // one value 1..254: lo = v, hi = 255
        {{0, 255, 0}, {0, 255, 0}},         // all 0 or all 255: lo 0, hi 255
        {{255, 255, 255}, {255, 255, 255}},
        {{1, 254, 0}, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        auto pSrc = UniformPicture(6, 5, {255, 255, 255});  // a white border plays no part
        for (int i = 1; i <= 3; ++i)
            for (int x = 1; x <= 4; ++x)
                SetPixel(*pSrc, x, i, c.interior);
        auto pDst = Levelled(*pSrc);
        // The casts print the bytes as numbers; a uint8_t would go to the stream as a character.
        EXPECT_EQ(PixelAt(*pDst, 2, 2), c.result) << int(c.interior[0]) << ", " << int(c.interior[1]);
        EXPECT_TRUE(BorderIsBlack(*pDst));
    }
}

TEST(AutoLevels, StretchesEachChannelOnItsOwn)
{
    // Interior red spans 50..200, green 100..150, blue 0..255; a white border around.
    auto pSrc = UniformPicture(5, 3, {255, 255, 255});
    // At the middle pixel red gives 75 * 255 / 150 and green 25 * 255 / 50, both 127.5 and cut to
    // 127. If the white border counted, red's hi would be 255 and its 200 would reach only 186.
    const int reds[] = {50, 125, 200}, greens[] = {100, 125, 150}, blues[] = {0, 77, 255};
    for (int x = 1; x <= 3; ++x)
        SetPixel(*pSrc, x, 1, {uint8_t(blues[x - 1]), uint8_t(greens[x - 1]), uint8_t(reds[x - 1])});
    auto pDst = Levelled(*pSrc);
    EXPECT_EQ(PixelAt(*pDst, 1, 1), (Bgr{0, 0, 0}));
    EXPECT_EQ(PixelAt(*pDst, 2, 1), (Bgr{77, 127, 127}));
    EXPECT_EQ(PixelAt(*pDst, 3, 1), (Bgr{255, 255, 255}));
    EXPECT_TRUE(BorderIsBlack(*pDst));
}

TEST(AutoLevels, TwoLevelInteriorIsCopiedAndSmallPicturesStayBlack)
{
    auto pSrc = UniformPicture(7, 6, {0, 0, 0});
    for (int i = 1; i <= 4; ++i)
        for (int x = 1; x <= 5; ++x)
            SetPixel(*pSrc, x, i, {uint8_t((x + i) % 2 * 255), uint8_t(x % 2 * 255), 255});
    auto pDst = Levelled(*pSrc);
    for (int i = 1; i <= 4; ++i)
        for (int x = 1; x <= 5; ++x)
            EXPECT_EQ(PixelAt(*pDst, x, i), PixelAt(*pSrc, x, i));
    for (auto [w, h] : {std::pair{1, 1}, {2, 2}, {2, 6}, {6, 2}}) {
        auto pSmall = Levelled(*UniformPicture(w, h, {10, 20, 30}));
        EXPECT_TRUE(BorderIsBlack(*pSmall)) << w << " x " << h;
    }
}

TEST(AutoLevels, FillBytesAreKeptAndRowsNotShifted)
{
    for (int w : {5, 101}) {
        auto pSrc = DibImage::Create(w, 4);
        // Interior blue holds 10 and 20, which stretch to 0 and 255; red holds 100 in row 1 and
        // 200 in row 2. A result taken from the next column or row would show the opposite
        // extreme.
        for (int i = 0; i < 4; ++i)
            for (int x = 0; x < w; ++x)
                SetPixel(*pSrc, x, i, {uint8_t(x % 2 ? 10 : 20), 0, uint8_t(i == 1 ? 100 : 200)});
        auto pDst = DibImage::Create(w, 4);
        std::fill(pDst->Bits(), pDst->Bits() + pDst->SizeBytes(), 0xEE);
        fx::AutoLevels(pSrc->Bits(), pDst->Bits(), w, 4);
        for (int i = 1; i <= 2; ++i) {
            for (int x = 1; x < w - 1; ++x)
                ASSERT_EQ(PixelAt(*pDst, x, i),
                          (Bgr{uint8_t(x % 2 ? 0 : 255), 0, uint8_t(i == 1 ? 0 : 255)}))
                    << x << ", " << i;
            const uint8_t* pRow = DibRow(pDst->Bits(), pDst->Stride(), i);
            for (size_t n = 3 * size_t(w); n < pDst->Stride(); ++n)
                EXPECT_EQ(pRow[n], 0xEE);
        }
    }
}

TEST(AutoLevelsPaths, AgreeWithTheReferenceOnRandomPictures)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> level(0, 255);
    for (const auto& size : OddSizes()) {
        auto pSrc = RandomPicture(size[0], size[1], rng);
        // Narrow each channel's range at random so that every divisor gets its turn.
        const int lo = level(rng), span = level(rng);
        // With lo 200 and span 99, a byte of 250 becomes 200 + 50 = 250, and one of 90 would reach
        // 290 and is held at 255. The + 1 keeps the divisor above zero when span is 0.
        for (size_t n = 0; n < pSrc->SizeBytes(); n += 3)
            pSrc->Bits()[n] = uint8_t(std::min(255, lo + pSrc->Bits()[n] % (span + 1)));
        ExpectPathsAgree(
            *pSrc, [](const uint8_t* a, uint8_t* b, int w, int h) { fx::reference::AutoLevels(a, b, w, h); },
            [](fx::SimdIsa isa, const uint8_t* a, uint8_t* b, int w, int h) {
                fx::AutoLevels(isa, a, b, w, h);
            });
    }
}

}  // namespace
