// The sharp and soft kernels the engine can hold, against the plain double loop, on pictures
// built from the neighbourhoods whose true sum is a whole number: there the double order
// alone decides between k and k - 1, and an integer path must hand those lanes back.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <vector>

#include "effects/convolve.h"
#include "picture/dib_layout.h"
#include "tests/effects/effect_pictures.h"

namespace {

// One channel's 3 × 3 bytes, [memory row][column]; row 1, column 1 is the centre.
using Neighbourhood = std::array<std::array<uint8_t, 3>, 3>;

// Three neighbourhoods (one per channel) to a 3 × 3 block of pixels, blocks side by side in
// bands of three memory rows, so each block's centre is interior and sees only its own bytes.
std::unique_ptr<DibImage> PictureOf(const std::vector<Neighbourhood>& cells)
{
    constexpr int kBlocksPerBand = 40;
    const int nBlocks = static_cast<int>((cells.size() + 2) / 3);
    const int nBands = (nBlocks + kBlocksPerBand - 1) / kBlocksPerBand;
    auto pDib = DibImage::Create(3 * kBlocksPerBand, 3 * (nBands > 0 ? nBands : 1));
    for (size_t i = 0; i < cells.size(); ++i) {
        const size_t nBlock = i / 3, ch = i % 3;
        const int nBand = static_cast<int>(nBlock / kBlocksPerBand);
        const size_t x0 = 3 * (nBlock % kBlocksPerBand);
        for (int r = 0; r < 3; ++r) {
            uint8_t* pRow = DibRow(pDib->Bits(), pDib->Stride(), 3 * nBand + r);
            for (size_t c = 0; c < 3; ++c)
                pRow[3 * (x0 + c) + ch] = cells[i][r][c];
        }
    }
    return pDib;
}

// Ways to spread a sum over some bytes: the order of the double additions sees each.
std::vector<std::vector<int>> Spreads(int nSum, int nParts)
{
    std::vector<int> even(nParts), first(nParts, 0), last(nParts, 0);
    for (int i = 0; i < nParts; ++i)
        even[i] = nSum / nParts + (i < nSum % nParts ? 1 : 0);
    for (int i = 0, left = nSum; i < nParts; ++i, left -= first[i - 1])
        first[i] = left < 255 ? left : 255;
    for (int i = nParts - 1, left = nSum; i >= 0; --i, left -= last[i + 1])
        last[i] = left < 255 ? left : 255;
    return {even, first, last};
}

// The centre p with the edge bytes v (left, below, above, right) around it; corners 0.
Neighbourhood SharpCell(int p, const std::vector<int>& v)
{
    Neighbourhood n{};
    n[1][0] = uint8_t(v[0]);
    n[0][1] = uint8_t(v[1]);
    n[1][1] = uint8_t(p);
    n[2][1] = uint8_t(v[2]);
    n[1][2] = uint8_t(v[3]);
    return n;
}

// Every (centre, four-edge sum) pair whose sum in thousandths, C × p - E × S, is a multiple
// of 1000, each edge sum spread three ways over left, below, above and right.
std::vector<Neighbourhood> SharpTies(int nCentre, int nEdge)
{
    std::vector<Neighbourhood> cells;
    for (int p = 0; p < 256; ++p) {
        for (int s = 0; s <= 4 * 255; ++s) {
            if ((nCentre * p - nEdge * s) % 1000 != 0)
                continue;
            for (const std::vector<int>& v : Spreads(s, 4))
                cells.push_back(SharpCell(p, v));
        }
    }
    return cells;
}

// Every nine-byte sum a multiple of 100 (11/100 of it a whole number), spread three ways.
std::vector<Neighbourhood> SoftTies()
{
    std::vector<Neighbourhood> cells;
    for (int s = 0; s <= 9 * 255; s += 100) {
        for (const std::vector<int>& v : Spreads(s, 9)) {
            Neighbourhood n{};
            for (int i = 0; i < 9; ++i)
                n[i % 3][i / 3] = uint8_t(v[i]);  // column by column, as the sum runs
            cells.push_back(n);
        }
    }
    return cells;
}

void ExpectKernelAgrees(const DibImage& src, const std::array<double, 9>& k)
{
    ExpectPathsAgree(
        src, [&](const uint8_t* a, uint8_t* b, int w, int h) { fx::reference::Convolve3x3(a, b, w, h, k.data()); },
        [&](fx::SimdIsa isa, const uint8_t* a, uint8_t* b, int w, int h) {
            fx::Convolve3x3(isa, a, b, w, h, k.data());
        });
}

TEST(ConvolveTies, EverySharpDepthOnItsTiesAndOnRandomPictures)
{
    std::mt19937 rng(35);
    for (int d = 0; d <= 100; ++d) {
        SCOPED_TRACE(testing::Message() << "depth " << d);
        const std::array<double, 9> k = SharpKernel(d);
        ExpectKernelAgrees(*PictureOf(SharpTies(2000 + 15 * d, -(300 + 2 * d))), k);
        ExpectKernelAgrees(*RandomPicture(67, 9, rng), k);
    }
}

// Every centre byte with every four-edge sum, ties or not: the quotient by 1000 (or by a
// divisor of it, where the weights share a factor with it) must be exact across the range.
TEST(ConvolveTies, EveryCentreWithEveryEdgeSum)
{
    std::vector<Neighbourhood> cells;
    for (int p = 0; p < 256; ++p) {
        for (int s = 0; s <= 4 * 255; ++s)
            cells.push_back(SharpCell(p, Spreads(s, 4)[0]));
    }
    const std::unique_ptr<DibImage> pAll = PictureOf(cells);
    for (int d : {0, 20, 25, 37, 50, 75, 100}) {
        SCOPED_TRACE(testing::Message() << "depth " << d);
        ExpectKernelAgrees(*pAll, SharpKernel(d));
    }
}

// The kernel before any depth is set (the values of depth 100, exact in doubles, so ties
// there need no double sum), and the same nudged one step: no longer exact, so its ties must.
TEST(ConvolveTies, TheInitialSharpKernelAndOneNudgedOffItsDecimals)
{
    std::mt19937 rng(36);
    const std::array<double, 9> initial = std::to_array(fx::kSharpKernel);
    std::array<double, 9> nudged = initial;
    nudged[4] = std::nextafter(nudged[4], 0.0);
    for (int n : {1, 3, 5, 7})
        nudged[n] = std::nextafter(nudged[n], -1.0);
    for (const auto& k : {initial, nudged}) {
        SCOPED_TRACE(testing::Message() << "centre " << k[4]);
        ExpectKernelAgrees(*PictureOf(SharpTies(3500, -500)), k);
        ExpectKernelAgrees(*RandomPicture(67, 9, rng), k);
    }
}

TEST(ConvolveTies, SoftOnItsTiesAndOnRandomPictures)
{
    std::mt19937 rng(37);
    const std::array<double, 9> k = std::to_array(fx::kSoftKernel);
    ExpectKernelAgrees(*PictureOf(SoftTies()), k);
    for (const auto& size : OddSizes())
        ExpectKernelAgrees(*RandomPicture(size[0], size[1], rng), k);
}

}  // namespace
