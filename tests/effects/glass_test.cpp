// Glass tiles against hand-worked figures, directly and through the engine's pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <vector>

#include "effects/effect_type.h"
#include "effects/glass.h"
#include "engine/image_engine.h"
#include "engine/random.h"
#include "tests/support/test_pictures.h"

namespace {

// Entry k lightens a black tile by k % 256 at depth 100: (256 × entry) / 32767 = k % 256.
std::vector<int> IndexRevealingTable()
{
    // Rounding up makes entry k exactly 128 × (k % 256), and the truncating division in the
    // painter then gives the level back. For k = 1, (32767 + 255) / 256 = 128 and 256 × 128 /
    // 32767 = 1. Rounding down would give 127, and that lightens by 0.
    std::vector<int> table(fx::kRandomTableSize);
    for (int k = 0; k < fx::kRandomTableSize; ++k)
        table[k] = ((k % 256) * 32767 + 255) / 256;
    return table;
}

std::unique_ptr<DibImage> Glazed(const DibImage& source, int nCount, int nDepth, const std::vector<int>& table)
{
    // The painter gets the table as a bare pointer without a length, so callers must hand in a
    // full table, even when a small picture uses only its first entries.
    std::unique_ptr<DibImage> pDst = Blank(source);
    fx::PaintGlassTiles(source.Bits(), pDst->Bits(), source.Width(), source.Height(), nCount, nDepth,
                        table.data());
    return pDst;
}

// Every pixel of a black picture shows the table index of its tile.
void ExpectIndices(const DibImage& dst, const std::function<int(int, int)>& index)
{
    // A shade tells indices apart only modulo 256, so 3 and 259 look alike. The failing ASSERT
    // leaves this helper at the first wrong pixel, but the calling test goes on.
    for (int i = 0; i < dst.Height(); ++i)
        for (int x = 0; x < dst.Width(); ++x)
            ASSERT_EQ(PixelAt(dst, x, i), Grey(index(x, i) % 1024 % 256)) << "column " << x << " row " << i;
}

}  // namespace

TEST(GlassTiles, DepthZeroGivesTheSourceBack)
{
    // 101 is no multiple of 16: tiles are 6 wide and the last five columns form a cut-off tile,
    // which has to come back unchanged too.
    const auto pSrc = RandomPicture(101, 64, 8);
    const auto pDst = Glazed(*pSrc, 16, 0, std::vector<int>(1024, 32767));
    EXPECT_TRUE(SamePixels(*pSrc, *pDst));
}

TEST(GlassTiles, AmountsFollowDepthAndEntry)
{
    // The amount added is (depth × 256 / 100) × entry / 32767. Depth 50 with entry 16384 gives 128
    // × 16384 / 32767 = 64. The sum is then limited to 0..255.
    struct Case { int nDepth, nEntry, nGrey, nExpected; };
    const Case cases[] = {
        {100, 32767, 0, 255},  // +256 whitens
        {100, 32767, 100, 255},
        {100, 16384, 0, 128},
        {100, 0, 77, 77},
        {50, 32767, 0, 128},
        {50, 16384, 0, 64},
        {150, 16384, 0, 192},   // amp 384 from a stored depth above 100
        {-50, 32767, 100, 0},   // amp -128, limited at 0
        {-50, 32767, 200, 72},
        {-50, 0, 200, 200},
        {INT_MAX, 1, 10, 255},  // no overflow, just white
        {INT_MIN, 1, 250, 0},
    };
    for (const Case& c : cases) {
        const auto pSrc = UniformPicture(640, 480, Grey(c.nGrey));
        // With one value in the whole table, a tile's index has no influence on the result, so
        // these figures do not depend on the grid.
        const auto pDst = Glazed(*pSrc, 16, c.nDepth, std::vector<int>(1024, c.nEntry));
        EXPECT_EQ(PixelAt(*pDst, 0, 0), Grey(c.nExpected)) << "depth " << c.nDepth << " entry " << c.nEntry;
        EXPECT_EQ(PixelAt(*pDst, 639, 479), Grey(c.nExpected)) << "depth " << c.nDepth << " entry " << c.nEntry;
    }
}

TEST(GlassTiles, TileGrids)
{
    const std::vector<int> table = IndexRevealingTable();
    const auto p640 = UniformPicture(640, 480, Grey(0));
    ExpectIndices(*Glazed(*p640, 16, 100, table), [](int x, int i) { return 16 * (i / 40) + x / 40; });
    ExpectIndices(*Glazed(*p640, 8, 100, table), [](int x, int i) { return 8 * (i / 80) + x / 80; });

    // A row of tiles starts at width × row / tile size, not at a multiple of the tiles across.
    // Here tiles are 100 / 12 = 8 wide, so row 1 starts at 100 × 1 / 8 = 12. The 13th tile of row
    // 0 has index 12 as well.
    const int rowStarts[7] = {0, 12, 25, 37, 50, 62, 75};
    ExpectIndices(*Glazed(*UniformPicture(100, 50, Grey(0)), 12, 100, table),
                  [&](int x, int i) { return rowStarts[i / 8] + x / 8; });

    const auto pDst = Glazed(*UniformPicture(101, 64, Grey(0)), 16, 100, table);
    ExpectIndices(*pDst, [](int x, int i) { return 101 * (i / 6) / 6 + x / 6; });
    EXPECT_TRUE(FillBytesClear(*pDst));
}

// Where the tile grid runs out of table (tall pictures) or of pixels (narrower than the
// tile count, one tile per column), the index wraps round the table.
TEST(GlassTiles, IndicesWrapRoundTheTable)
{
    // With width 5 each pixel is a tile of its own and the index is 5 × row + column. It first
    // reaches 1024 at row 204, column 4, and starts again at entry 0 there.
    const std::vector<int> table = IndexRevealingTable();
    struct Case { int nWidth, nHeight, nCount; };
    for (const Case c : {Case{5, 4000, 16}, Case{16, 3000, 16}, Case{1, 2000, 8}, Case{100, 1500, 16},
                         Case{31, 900, 16}}) {
        // A picture narrower than the count would give a tile size of 0 and a division by zero in
        // the expected index.
        const int nTile = c.nWidth / c.nCount > 0 ? c.nWidth / c.nCount : 1;
        const auto pDst = Glazed(*UniformPicture(c.nWidth, c.nHeight, Grey(0)), c.nCount, 100, table);
        ExpectIndices(*pDst, [&](int x, int i) { return c.nWidth * (i / nTile) / nTile + x / nTile; });
        EXPECT_TRUE(FillBytesClear(*pDst));
    }
}

class GlassPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A pass seeds the generator before it fills the table. The fixed seed makes that table
        // repeatable, whatever the clock says.
        m_engine.m_random.FixSeed(7);
        m_engine.m_nType = EFFECT_GLASS;
        m_engine.m_nGlassDepth = 80;
        m_engine.AttachSource(RandomPicture(123, 77, 2));
    }

    // Valid only after Process(), as a new engine's working bitmap holds no picture.
    const DibImage& Work() { return *m_engine.m_pWork->GetDib(); }

    CImageEngine m_engine;
};

TEST_F(GlassPass, TwoPassesInTheSameSecondGiveTheSamePicture)
{
    m_engine.m_nGlassKind = 1;
    m_engine.Process();
    // The second pass may reuse the same working picture, so the first result must be copied
    // before it is overwritten.
    const auto pFirst = Blank(Work());
    std::memcpy(pFirst->Bits(), Work().Bits(), Work().SizeBytes());
    m_engine.m_random.Next();  // whatever was drawn in between, each pass reseeds
    m_engine.Process();
    EXPECT_TRUE(SameBytes(*pFirst, Work()));
    EXPECT_FALSE(SamePixels(*pFirst, *m_engine.m_pSource->GetDib()));
}

TEST_F(GlassPass, UnknownKindsPaintBlackButRefillTheTable)
{
    for (int nKind : {3, -1}) {
        m_engine.m_nGlassKind = nKind;
        // The generator never draws a negative number, so a -1 left in the table would show an
        // entry that was not refilled.
        std::fill_n(m_engine.m_pRandom.get(), 1024, -1);
        m_engine.Process();
        EXPECT_TRUE(SameBytes(Work(), *Blank(Work()))) << "kind " << nKind;
        RandomGenerator expected;
        expected.Seed(7);
        for (int k = 0; k < 1024; ++k)
            ASSERT_EQ(m_engine.m_pRandom[k], expected.Next()) << "kind " << nKind << " entry " << k;
    }
}

TEST_F(GlassPass, NegativeDepthDarkensWithinLimits)
{
    m_engine.m_nGlassKind = 2;
    m_engine.m_nGlassDepth = -50;
    m_engine.Process();
    const DibImage& source = *m_engine.m_pSource->GetDib();
    // Pixel (3, 4) lies in the first tile with 8 or with 16 tiles across, their sides being 15 and
    // 7, so entry 0 sets its amount.
    const int nEntry = m_engine.m_pRandom[0];
    const int nSub = (128 * nEntry) / 32767;
    const auto before = PixelAt(source, 3, 4), after = PixelAt(Work(), 3, 4);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(after[c], std::max(0, before[c] - nSub));
}
