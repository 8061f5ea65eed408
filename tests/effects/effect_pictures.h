// The effect tests' vector paths against the plain loop, on pictures of odd sizes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "effects/simd_isa.h"
#include "tests/support/test_pictures.h"

// The instruction sets this CPU can run.
std::vector<fx::SimdIsa> SupportedIsas();
const char* IsaName(fx::SimdIsa isa);

// Picture sizes that exercise vector tails, fill bytes and the smallest cases.
std::vector<std::array<int, 2>> OddSizes();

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

// The sharp kernel for a depth, as the engine sets it.
std::array<double, 9> SharpKernel(int nDepth);
