// The effects that need the whole picture, made band by band: each band alone, in a shuffled
// order, into memory of its own, must give the whole pass's bytes and touch nothing else; the
// dotted frames' bands start from the draws counted before them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "effects/auto_levels.h"
#include "effects/frame.h"
#include "effects/glass.h"
#include "engine/random.h"
#include "picture/dib_layout.h"
#include "tests/support/test_pictures.h"

namespace {

// Destinations start as this, so a byte a pass leaves alone is compared too.
constexpr uint8_t kMark = 0xA5;
constexpr unsigned kSeed = 2024;

using WholePass = std::function<void(const uint8_t* pSrc, uint8_t* pDst, int nWidth, int nHeight, fx::RandomDraw draw)>;
using RowsPass = std::function<void(const uint8_t* pSrc, uint8_t* pDstRows, int nWidth, int nHeight,
                                    fx::RandomDraw draw, int nFirst, int nLast)>;
using DrawsBefore = std::function<long long(int nWidth, int nHeight, int nRow)>;

struct RowsCase {
    std::string strName;
    WholePass whole;
    RowsPass rows;
    DrawsBefore drawsBefore;
};

// The program's generator, with its draws counted.
struct CountedRandom {
    RandomGenerator random;
    long long nDraws = 0;

    fx::RandomDraw Draw()
    {
        return {[](void* pSelf) {
                    auto* pCounted = static_cast<CountedRandom*>(pSelf);
                    ++pCounted->nDraws;
                    return pCounted->random.Next();
                },
                this};
    }
};

long long NoDraws(int, int, int)
{
    return 0;
}

std::vector<RowsCase> FrameCases()
{
    std::vector<RowsCase> cases;
    for (int nKind : {0, 1, 2, 3, 4, 5, 6, 7, 8, -1})
        cases.push_back({"frame kind " + std::to_string(nKind),
                         [=](auto s, auto d, int w, int h, auto draw) { fx::DrawFrame(s, d, w, h, nKind, draw); },
                         [=](auto s, auto d, int w, int h, auto draw, int nFirst, int nLast) {
                             fx::DrawFrameRows(s, d, w, h, nKind, draw, nFirst, nLast);
                         },
                         [=](int w, int h, int nRow) { return fx::FrameDrawsBefore(w, h, nKind, nRow); }});
    return cases;
}

std::vector<RowsCase> GlassCases()
{
    static const std::vector<int> table = [] {
        std::vector<int> entries(fx::kRandomTableSize);
        RandomGenerator random;
        random.Seed(77);
        for (int& nEntry : entries)
            nEntry = random.Next();
        return entries;
    }();
    std::vector<RowsCase> cases;
    for (int nKind : {0, 1, 2}) {
        for (int nDepth : {60, -40}) {
            const int nCount = fx::GlassTileCount(nKind);
            cases.push_back({"glass kind " + std::to_string(nKind) + " depth " + std::to_string(nDepth),
                             [=](auto s, auto d, int w, int h, auto) {
                                 fx::PaintGlassTiles(s, d, w, h, nCount, nDepth, table.data());
                             },
                             [=](auto s, auto d, int w, int h, auto, int nFirst, int nLast) {
                                 fx::PaintGlassRows(s, d, w, h, nCount, nDepth, table.data(), nFirst, nLast);
                             },
                             NoDraws});
        }
    }
    return cases;
}

RowsCase AutoLevelsCase()
{
    return {"auto levels", [](auto s, auto d, int w, int h, auto) { fx::AutoLevels(s, d, w, h); },
            [](auto s, auto d, int w, int h, auto, int nFirst, int nLast) {
                fx::AutoLevelsRows(fx::AutoLevelsMeasure(s, w, h), s, d, w, h, nFirst, nLast);
            },
            NoDraws};
}

// Values 60..145 with one pixel beyond them near the top, so the stretch is no copy and a band
// stretched by its own extremes would show.
std::unique_ptr<DibImage> Source(int nWidth, int nHeight)
{
    auto pSrc = RandomPicture(nWidth, nHeight, 977u * nWidth + nHeight);
    for (int i = 0; i < nHeight; ++i) {
        for (int x = 0; x < nWidth; ++x) {
            Bgr pixel = PixelAt(*pSrc, x, i);
            for (uint8_t& v : pixel)
                v = static_cast<uint8_t>(60 + v / 3);
            SetPixel(*pSrc, x, i, pixel);
        }
    }
    if (nWidth > 2 && nHeight > 2)
        SetPixel(*pSrc, nWidth / 2, nHeight - 2, Bgr{3, 250, 9});
    return pSrc;
}

// The whole pass against bands of each height in a shuffled order. A band gets memory of its own
// with a guard row on either side; the last band may reach past the picture's top, and its rows
// there must stay as they were.
void ExpectBandsMakeTheWholePass(const RowsCase& c, const DibImage& src)
{
    const int nWidth = src.Width(), nHeight = src.Height();
    const size_t nStride = DibStride(nWidth);
    SCOPED_TRACE(testing::Message() << c.strName << " on " << nWidth << " x " << nHeight);

    std::vector<uint8_t> expected(nStride * nHeight, kMark);
    CountedRandom whole;
    whole.random.Seed(kSeed);
    c.whole(src.Bits(), expected.data(), nWidth, nHeight, whole.Draw());
    EXPECT_EQ(whole.nDraws, c.drawsBefore(nWidth, nHeight, nHeight)) << "draws in all";

    for (int nBandRows : {1, 7, 64, nHeight}) {
        SCOPED_TRACE(testing::Message() << "bands of " << nBandRows << " rows");
        // The generator's state at each band's first row, walked once in memory order.
        struct Band { int nFirst; unsigned nState; };
        std::vector<Band> bands;
        CountedRandom walk;
        walk.random.Seed(kSeed);
        for (int nFirst = 0; nFirst < nHeight; nFirst += nBandRows) {
            for (long long n = c.drawsBefore(nWidth, nHeight, nFirst); walk.nDraws < n;)
                walk.Draw()();
            bands.push_back({nFirst, walk.random.State()});
        }
        std::shuffle(bands.begin(), bands.end(), std::mt19937(nHeight * 31u + nBandRows));

        std::vector<uint8_t> actual(nStride * nHeight, kMark);
        for (const Band& band : bands) {
            const int nLast = band.nFirst + nBandRows;
            const int nInside = std::min(nLast, nHeight) - band.nFirst;
            std::vector<uint8_t> memory(nStride * (nBandRows + 2), kMark);
            CountedRandom random;
            random.random.Seed(band.nState);
            c.rows(src.Bits(), memory.data() + nStride, nWidth, nHeight, random.Draw(), band.nFirst, nLast);
            EXPECT_EQ(random.nDraws, c.drawsBefore(nWidth, nHeight, std::min(nLast, nHeight)) -
                                         c.drawsBefore(nWidth, nHeight, band.nFirst))
                << "draws in rows from " << band.nFirst;
            const auto pInside = memory.begin() + nStride;
            const auto pOutside = pInside + nStride * nInside;
            EXPECT_TRUE(std::all_of(memory.begin(), pInside, [](uint8_t v) { return v == kMark; }) &&
                        std::all_of(pOutside, memory.end(), [](uint8_t v) { return v == kMark; }))
                << "a write outside rows " << band.nFirst << ".." << nLast - 1;
            std::copy(pInside, pOutside, actual.begin() + nStride * band.nFirst);
        }
        EXPECT_TRUE(SameBytes(expected, actual, nWidth));
    }
}

TEST(EffectRows, BandsInAnyOrderGiveTheWholePassBytes)
{
    std::vector<RowsCase> cases = FrameCases();
    for (RowsCase& glass : GlassCases())
        cases.push_back(std::move(glass));
    cases.push_back(AutoLevelsCase());
    // 5 columns: fewer than any glass tile count, one tile per column.
    const int kSizes[][2] = {{1, 1}, {2, 3}, {3, 3}, {17, 9}, {5, 40}, {40, 700}, {173, 301}};
    for (const auto& size : kSizes) {
        const auto pSrc = Source(size[0], size[1]);
        for (const RowsCase& c : cases)
            ExpectBandsMakeTheWholePass(c, *pSrc);
    }
}

// Bands of 256 and more, which no kind reaches below 4096 rows: the right band's first column
// then adds (1 × 255) / n = 0 and draws nothing, nor do the top band's first rows; bands wider
// than half the picture overlap.
TEST(EffectRows, WideDottedBandsCountTheirDraws)
{
    const auto pSrc = Source(520, 521);
    for (int nVariant : {6, 7}) {
        for (int nBand : {256, 300, 600}) {
            const RowsCase c = {
                "variant " + std::to_string(nVariant) + " band " + std::to_string(nBand),
                [=](auto s, auto d, int w, int h, auto draw) { fx::PaintBandFrame(s, d, w, h, nBand, nVariant, draw); },
                [=](auto s, auto d, int w, int h, auto draw, int nFirst, int nLast) {
                    fx::PaintBandFrameRows(s, d, w, h, nBand, nVariant, draw, nFirst, nLast);
                },
                [=](int w, int h, int nRow) { return fx::BandFrameDrawsBefore(w, h, nBand, nVariant, nRow); }};
            ExpectBandsMakeTheWholePass(c, *pSrc);
        }
    }
}

}  // namespace
