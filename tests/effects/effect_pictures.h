// Small pictures for the effect tests, made in code.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "effects/simd_isa.h"
#include "picture/dib_image.h"

using Bgr = std::array<uint8_t, 3>;  // blue, green, red as stored

// A width × height picture with every pixel set to one colour (fill bytes stay 0).
std::unique_ptr<DibImage> UniformPicture(int nWidth, int nHeight, Bgr colour);

// Pixel (x, memory row i).
Bgr PixelAt(const DibImage& dib, int x, int nRow);
void SetPixel(DibImage& dib, int x, int nRow, Bgr colour);

// Every byte random, fill bytes included.
std::unique_ptr<DibImage> RandomPicture(int nWidth, int nHeight, std::mt19937& rng);

// The instruction sets this CPU can run.
std::vector<fx::SimdIsa> SupportedIsas();
const char* IsaName(fx::SimdIsa isa);

// Picture sizes that exercise vector tails, fill bytes and the smallest cases.
std::vector<std::array<int, 2>> OddSizes();

// True when the two buffers hold the same bytes; reports the first difference otherwise.
bool SameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, int nWidth);

// Runs the reference and then each vector path this CPU supports over the same source,
// into destinations filled with 0xA5 so that a stray write shows, and compares every byte.
template <class Scalar, class Vector>
void ExpectPathsAgree(const DibImage& src, Scalar runScalar, Vector runVector)
{
    const int w = src.Width(), h = src.Height();
    std::vector<uint8_t> expected(src.SizeBytes(), 0xA5);
    runScalar(src.Bits(), expected.data(), w, h);
    for (fx::SimdIsa isa : SupportedIsas()) {
        std::vector<uint8_t> actual(src.SizeBytes(), 0xA5);
        runVector(isa, src.Bits(), actual.data(), w, h);
        SCOPED_TRACE(testing::Message() << IsaName(isa) << " path, " << w << " x " << h);
        EXPECT_TRUE(SameBytes(expected, actual, w));
    }
}
