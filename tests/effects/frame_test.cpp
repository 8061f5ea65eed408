// Frames against the figures worked out by hand for each kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

#include "effects/effect_type.h"
#include "effects/frame.h"
#include "engine/image_engine.h"
#include "engine/random.h"
#include "tests/support/test_pictures.h"

namespace {

// The generator the painters here draw from.
RandomGenerator g_random;

// Paints onto a blank picture, so whatever a kind leaves unpainted stays black. Dotted kinds
// advance g_random; a test that needs repeatable dots seeds it first.
std::unique_ptr<DibImage> Framed(const DibImage& source, int nKind)
{
    std::unique_ptr<DibImage> pDst = Blank(source);
    fx::DrawFrame(source.Bits(), pDst->Bits(), source.Width(), source.Height(), nKind, g_random.Draw());
    return pDst;
}

// Columns given as inclusive ranges {from, to}.
std::set<int> Columns(std::initializer_list<std::pair<int, int>> ranges)
{
    std::set<int> columns;
    for (auto [nFrom, nTo] : ranges)
        for (int x = nFrom; x <= nTo; ++x)
            columns.insert(x);
    return columns;
}

// On a grey 100 picture a jagged row is white exactly at the given columns.
void ExpectWhiteAt(const DibImage& dst, int i, const std::set<int>& white)
{
    // Checks the columns outside the set too: they must still be 100, so an empty set means an
    // untouched row.
    for (int x = 0; x < dst.Width(); ++x)
        EXPECT_EQ(PixelAt(dst, x, i), Grey(white.count(x) ? 255 : 100)) << "row " << i << " column " << x;
}

// The first draw after the seed, had nothing drawn in between.
int FirstDrawAfter(unsigned nSeed)
{
    // Reseeds g_random, so a caller must take the draw it wants to compare before calling this.
    g_random.Seed(nSeed);
    return g_random.Next();
}

}  // namespace

TEST(BandFrame, Kind0On32GreyRowsFadesOverTwoRowsAndColumns)
{
    // The band is 32 / 16 = 2. Near edges add 255 - p × 255 / 2, which is 255 then 128; far edges
    // add 0 then 127. Integer division makes the two sides differ by one.
    const auto pSrc = UniformPicture(40, 32, Grey(100));
    const auto pDst = Framed(*pSrc, 0);
    EXPECT_EQ(PixelAt(*pDst, 20, 0), Grey(255));   // bottom row
    EXPECT_EQ(PixelAt(*pDst, 20, 1), Grey(228));   // +128
    EXPECT_EQ(PixelAt(*pDst, 20, 31), Grey(227));  // top row +127
    EXPECT_EQ(PixelAt(*pDst, 20, 30), Grey(100));  // +0
    EXPECT_EQ(PixelAt(*pDst, 0, 10), Grey(255));   // left column
    EXPECT_EQ(PixelAt(*pDst, 1, 10), Grey(228));
    EXPECT_EQ(PixelAt(*pDst, 39, 10), Grey(227));  // right column +127
    EXPECT_EQ(PixelAt(*pDst, 38, 10), Grey(100));
    // Row and column amounts add up before the clamp: 100 + 128 + 128 = 356, held at 255.
    EXPECT_EQ(PixelAt(*pDst, 1, 1), Grey(255));    // corner: +256
}

TEST(BandFrame, BandOfZeroCopiesWithoutDrawing)
{
    struct Case { int nKind, nHeight; };
    // Each height is one short of a band of 1: 15 / 16, 11 / 12 and 7 / 8 all give 0.
    for (const Case c : {Case{0, 15}, Case{1, 11}, Case{2, 7}, Case{6, 15}, Case{7, 15}}) {
        const auto pSrc = RandomPicture(23, c.nHeight, 5);
        g_random.Seed(99);
        const auto pDst = Framed(*pSrc, c.nKind);
        // Taken before FirstDrawAfter reseeds. If painting had drawn even once, this would be the
        // second draw or a later one.
        const int nNext = g_random.Next();
        EXPECT_TRUE(SamePixels(*pSrc, *pDst)) << "kind " << c.nKind;
        EXPECT_EQ(nNext, FirstDrawAfter(99)) << "kind " << c.nKind;
    }
}

TEST(BandFrame, Kinds1And2On96RowsUseBands8And12)
{
    struct Case { int nKind, nBand; };
    // On black, a pixel's value is the amount added to it.
    const auto pSrc = UniformPicture(64, 96, Grey(0));
    // Kind 1 divides the height by 12 and kind 2 by 8: 96 / 12 = 8 and 96 / 8 = 12.
    for (const Case c : {Case{1, 8}, Case{2, 12}}) {
        const auto pDst = Framed(*pSrc, c.nKind);
        const int n = c.nBand;
        // For n = 8 the fade is down to 255 - 7 × 255 / 8 = 32 in row 7 and gone in row 8. At the
        // top, row 88 still adds 0, row 89 adds 31 and row 95 adds 223.
        EXPECT_EQ(PixelAt(*pDst, 32, n - 1), Grey(255 - (n - 1) * 255 / n)) << n;
        EXPECT_EQ(PixelAt(*pDst, 32, n), Grey(0)) << n;
        EXPECT_EQ(PixelAt(*pDst, 32, 95), Grey((n - 1) * 255 / n)) << n;
        EXPECT_EQ(PixelAt(*pDst, 32, 97 - n), Grey(255 / n)) << n;
        EXPECT_EQ(PixelAt(*pDst, 32, 96 - n), Grey(0)) << n;
        EXPECT_EQ(PixelAt(*pDst, n - 1, 48), Grey(255 - (n - 1) * 255 / n)) << n;
        EXPECT_EQ(PixelAt(*pDst, n, 48), Grey(0)) << n;
        EXPECT_EQ(PixelAt(*pDst, 64 - n, 48), Grey(0)) << n;
        EXPECT_EQ(PixelAt(*pDst, 64 - n + 1, 48), Grey(255 / n)) << n;
    }
}

TEST(BandFrame, Kind0On101x64KeepsFillBytesAndFadesFourColumns)
{
    const auto pSrc = UniformPicture(101, 64, Grey(50));
    const auto pDst = Framed(*pSrc, 0);
    // 3 × 101 = 303 bytes of pixels, so each row ends in one fill byte.
    ASSERT_EQ(pDst->Stride(), 304u);
    // The band is 64 / 16 = 4. Column 0 would reach 50 + 255 and is clamped; column 97, the first
    // of the right band, adds 0.
    const int left[4] = {255, 50 + 192, 50 + 128, 50 + 64};
    const int right[4] = {50, 50 + 63, 50 + 127, 50 + 191};
    // Only rows that add nothing themselves: the top band starts at row 60 with amount 0, and row
    // 61 would add 63.
    for (int i = 4; i <= 60; ++i) {
        for (int x = 0; x < 101; ++x) {
            const int nValue = x < 4 ? left[x] : x >= 97 ? right[x - 97] : 50;
            ASSERT_EQ(PixelAt(*pDst, x, i), Grey(nValue)) << "row " << i << " column " << x;
        }
    }
    EXPECT_TRUE(FillBytesClear(*pDst));
}

TEST(BandFrame, UnknownKindsLeaveTheWorkingPictureBlack)
{
    const auto pSrc = RandomPicture(33, 40, 3);
    // Blank is the expected result because nothing is painted, not even a copy of the source.
    const auto pBlack = Blank(*pSrc);
    for (int nKind : {8, -1}) {
        const auto pDst = Framed(*pSrc, nKind);
        EXPECT_TRUE(SameBytes(*pDst, *pBlack)) << "kind " << nKind;
    }
}

// The dotted kinds change only what the bands reach, and draw exactly once per such pixel.
TEST(BandFrame, DottedKindsStayWithinTheirBoundsAndDrawOncePerBandPixel)
{
    const auto pSrc = RandomPicture(101, 64, 11);
    const auto pBlack = UniformPicture(101, 64, Grey(0));
    // Kind 0 has the same band of 4 without dots, so it gives the plain fade that kind 6 builds
    // on.
    const auto pPlain = Framed(*pSrc, 0);
    const auto pAmounts = Framed(*pBlack, 0);  // min(d, 255)
    // One axis of the fade, worked out apart from the painter: p is the row or column, nSize the
    // picture's extent and n the band. With n = 4 the near side gives 255, 192, 128, 64 and the
    // far side 0, 63, 127, 191.
    auto amount = [](int p, int nSize, int n) {
        return p < n ? 255 - p * 255 / n : p < nSize - n ? 0 : (p + n - nSize) * 255 / n;
    };
    // Seven rows and seven columns have an amount above 0, since the first of each far band adds
    // nothing: 64 × 101 - 57 × 94 = 1106 pixels.
    int nBandPixels = 0;
    for (int i = 0; i < 64; ++i)
        for (int x = 0; x < 101; ++x)
            nBandPixels += PixelAt(*pAmounts, x, i)[0] != 0;

    for (int nKind : {6, 7}) {
        g_random.Seed(1234);
        const auto pDst = Framed(*pSrc, nKind);
        const int nNext = g_random.Next();
        // Replays the seed and skips one draw per band pixel; the next draw matches only if the
        // painter made exactly that many.
        g_random.Seed(1234);
        for (int k = 0; k < nBandPixels; ++k)
            g_random.Next();
        EXPECT_EQ(nNext, g_random.Next()) << "kind " << nKind << ": one draw per band pixel";

        int nWhitened = 0;
        for (int i = 0; i < 64; ++i) {
            for (int x = 0; x < 101; ++x) {
                const int d = amount(i, 64, 4) + amount(x, 101, 4);
                const auto source = PixelAt(*pSrc, x, i), result = PixelAt(*pDst, x, i);
                if (d == 0) {
                    ASSERT_EQ(result, source) << "kind " << nKind << " at " << x << "," << i;
                } else if (nKind == 6) {
                    // A kind 6 pixel is either a white dot or the plain fade, with no value
                    // between.
                    const bool bWhite = result == Grey(255);
                    ASSERT_TRUE(bWhite || result == PixelAt(*pPlain, x, i)) << x << "," << i;
                    // Pixels the plain fade already makes white are left out, since a dot there
                    // cannot be told apart.
                    nWhitened += bWhite && PixelAt(*pPlain, x, i) != Grey(255);
                } else {
                    // Kind 7 only brightens, by at most 3 × d for each channel, and stops at 255.
                    for (int c = 0; c < 3; ++c) {
                        ASSERT_GE(result[c], source[c]) << x << "," << i;
                        ASSERT_LE(result[c], std::min(255, source[c] + 3 * d)) << x << "," << i;
                    }
                }
            }
        }
        if (nKind == 6) {
            EXPECT_GT(nWhitened, 0);  // some dots do show
        }
    }
}

// Every draw of the dotted kinds comes from the function they are handed, none from the
// process-wide generator: draws held at 0 or at the top give pictures known in advance.
TEST(BandFrame, DottedKindsDrawFromTheHandedFunctionOnly)
{
    // Static, because a lambda that converts to a plain function pointer cannot capture locals.
    static int s_nDraw, s_nDraws;
    const fx::RandomDraw draw = +[] {
        ++s_nDraws;
        return s_nDraw;
    };
    const auto pSrc = RandomPicture(101, 64, 11);
    const auto pPlain = Framed(*pSrc, 0);
    auto amount = [](int p, int nSize, int n) {
        return p < n ? 255 - p * 255 / n : p < nSize - n ? 0 : (p + n - nSize) * 255 / n;
    };
    struct Case { int nKind, nDraw; };
    // The two ends of the draw range: at 0 kind 6 sets no dot and kind 7 adds nothing; at the top
    // every band pixel gets a dot or the full 3 × d.
    for (const Case c : {Case{6, 0}, Case{6, fx::kRandomMax}, Case{7, 0}, Case{7, fx::kRandomMax}}) {
        SCOPED_TRACE(testing::Message() << "kind " << c.nKind << ", draws " << c.nDraw);
        s_nDraw = c.nDraw;
        // The counter outlives each case, so it starts again here.
        s_nDraws = 0;
        // g_random is not handed to the painter; its next value must still be the first after this
        // seed.
        g_random.Seed(77);
        const auto pDst = Blank(*pSrc);
        fx::DrawFrame(pSrc->Bits(), pDst->Bits(), 101, 64, c.nKind, draw);
        const int nNext = g_random.Next();
        EXPECT_EQ(nNext, FirstDrawAfter(77));
        int nBandPixels = 0;
        for (int i = 0; i < 64; ++i) {
            for (int x = 0; x < 101; ++x) {
                const int d = amount(i, 64, 4) + amount(x, 101, 4);
                nBandPixels += d != 0;
                Bgr expected = PixelAt(*pSrc, x, i);
                if (d != 0 && c.nKind == 6)
                    expected = c.nDraw == 0 ? PixelAt(*pPlain, x, i) : Grey(255);  // 100 > 90: a dot
                // With the top draw, the smallest amount above 0, 63, already adds 189. With draw
                // 0 the expected pixel is the source itself, without the plain fade.
                if (d != 0 && c.nKind == 7)
                    for (uint8_t& v : expected)
                        v = static_cast<uint8_t>(std::min(255, v + (c.nDraw == 0 ? 0 : 3 * d)));
                ASSERT_EQ(PixelAt(*pDst, x, i), expected) << x << "," << i;
            }
        }
        // Draws are counted even where the result is already white, so the count depends on the
        // band and not on the picture.
        EXPECT_EQ(s_nDraws, nBandPixels);
    }
}

TEST(JaggedFrame, Kind4On40x128)
{
    const auto pSrc = UniformPicture(40, 128, Grey(100));
    const auto pDst = Framed(*pSrc, 4);
    // Teeth repeat every 8 columns and lose a column on each side per row inward: 8 wide in row 0,
    // which joins them into a full line, then 6 wide in row 1.
    ExpectWhiteAt(*pDst, 0, Columns({{0, 39}}));
    // Column 0 belongs to the left edge's teeth and joins the first bottom tooth, 1 to 6.
    ExpectWhiteAt(*pDst, 1, Columns({{0, 6}, {9, 14}, {17, 22}, {25, 30}, {33, 38}}));
    ExpectWhiteAt(*pDst, 4, Columns({{0, 3}, {37, 39}}));
    // The side teeth are longest at row 4 of each 8, and 124 = 15 × 8 + 4, so this row repeats row
    // 4.
    ExpectWhiteAt(*pDst, 124, Columns({{0, 3}, {37, 39}}));
    ExpectWhiteAt(*pDst, 125, Columns({{0, 2}, {38, 39}}));
    ExpectWhiteAt(*pDst, 126, Columns({{0, 1}, {3, 4}, {11, 12}, {19, 20}, {27, 28}, {35, 36}, {39, 39}}));
    // The top teeth are smaller than the bottom ones: 4 wide here and 2 wide in row 126.
    ExpectWhiteAt(*pDst, 127, Columns({{0, 0}, {2, 5}, {10, 13}, {18, 21}, {26, 29}, {34, 37}}));
}

TEST(JaggedFrame, Kind3On40x128HalvesTheTeeth)
{
    const auto pSrc = UniformPicture(40, 128, Grey(100));
    const auto pDst = Framed(*pSrc, 3);
    ExpectWhiteAt(*pDst, 0, Columns({{0, 39}}));
    // Teeth repeat every 4 columns, so row 1 keeps the middle two of each: 1 and 2, then 5 and 6,
    // up to 37 and 38.
    std::set<int> row1 = Columns({{0, 0}});
    for (int k = 0; k < 10; ++k)
        row1.insert({4 * k + 1, 4 * k + 2});
    ExpectWhiteAt(*pDst, 1, row1);
    ExpectWhiteAt(*pDst, 2, Columns({{0, 1}, {39, 39}}));
    ExpectWhiteAt(*pDst, 3, Columns({{0, 0}}));
    // Row 4 lies between two side teeth, which peak at rows 2, 6 and so on.
    ExpectWhiteAt(*pDst, 4, {});
    // At this size the top edge shows no teeth of its own; rows 126 and 127 hold only the side
    // teeth, as rows 2 and 3 do.
    ExpectWhiteAt(*pDst, 126, Columns({{0, 1}, {39, 39}}));
    ExpectWhiteAt(*pDst, 127, Columns({{0, 0}}));
}

TEST(RoundFrame, Kind5On100x100IsADisc)
{
    // The fade is 100 / 10 = 10 columns wide. On black the left side shows 255 - k × 255 / 10, so
    // 230 at k = 1, and the right side k × 255 / 10, so 229 at k = 9.
    const auto pSrc = UniformPicture(100, 100, Grey(0));
    const auto pDst = Framed(*pSrc, 5);
    EXPECT_EQ(PixelAt(*pDst, 0, 50), Grey(255));
    EXPECT_EQ(PixelAt(*pDst, 1, 50), Grey(230));
    EXPECT_EQ(PixelAt(*pDst, 9, 50), Grey(26));
    for (int x = 10; x <= 90; ++x)
        EXPECT_EQ(PixelAt(*pDst, x, 50), Grey(0)) << x;
    EXPECT_EQ(PixelAt(*pDst, 99, 50), Grey(229));
    const int fade[9] = {230, 204, 179, 153, 128, 102, 77, 51, 26};
    // In row 0 the disc narrows to column 50, but the left fade still runs inward from there and
    // leaves columns 51 to 59 short of white.
    for (int x = 0; x < 100; ++x)
        EXPECT_EQ(PixelAt(*pDst, x, 0), Grey(x >= 51 && x <= 59 ? fade[x - 51] : 255)) << x;
}

TEST(RoundFrame, Kind5On60x100LeavesTheLeftFadeAboveAndBelowTheDisc)
{
    const auto pSrc = UniformPicture(60, 100, Grey(0));
    // The disc has radius 30 around column 30 and row 50; the fade stays 10 wide because it
    // follows the height.
    const auto pDst = Framed(*pSrc, 5);
    const int fade[9] = {230, 204, 179, 153, 128, 102, 77, 51, 26};
    for (int i = 0; i < 100; ++i) {
        // Rows 21 to 79 cross the disc. From rows 20 and 80 outward its width is zero and every
        // row looks the same.
        if (i > 20 && i < 80)
            continue;
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(PixelAt(*pDst, x, i), Grey(x >= 31 && x <= 39 ? fade[x - 31] : 255)) << x << "," << i;
    }
}

// Through the engine: frames draw from the engine's generator and never reseed it.
class FramePass : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_engine.m_nType = EFFECT_FRAME;
        // 48 rows give the dotted kinds a band of 48 / 16 = 3.
        m_engine.AttachSource(RandomPicture(64, 48, 4));
    }
    // Returns a copy, since the next pass writes to the engine's working picture and results of
    // several passes are compared.
    std::unique_ptr<DibImage> Run()
    {
        m_engine.Process();
        const DibImage& work = *m_engine.m_pWork->GetDib();
        auto pCopy = Blank(work);
        std::memcpy(pCopy->Bits(), work.Bits(), work.SizeBytes());
        return pCopy;
    }
    CImageEngine m_engine;
};

TEST_F(FramePass, DotsChangeFromPassToPassUnlessTheGeneratorIsReseeded)
{
    for (int nKind : {6, 7}) {
        m_engine.m_nFrameKind = nKind;
        m_engine.m_random.Seed(31);
        const auto pFirst = Run();
        // Goes on from where the first pass left the generator; a reseed inside Process would make
        // the two pictures equal.
        const auto pSecond = Run();
        m_engine.m_random.Seed(31);
        const auto pAgain = Run();
        EXPECT_FALSE(SameBytes(*pFirst, *pSecond)) << "kind " << nKind;
        EXPECT_TRUE(SameBytes(*pFirst, *pAgain)) << "kind " << nKind;
    }
}

TEST_F(FramePass, UnknownKindsGiveABlackPicture)
{
    for (int nKind : {8, -1}) {
        m_engine.m_nFrameKind = nKind;
        const auto pWork = Run();
        // The source is random pixels, so a black result also shows that the source was not copied
        // through.
        EXPECT_TRUE(SameBytes(*pWork, *Blank(*pWork))) << "kind " << nKind;
    }
}
