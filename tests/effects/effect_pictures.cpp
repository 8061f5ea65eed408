#include "tests/effects/effect_pictures.h"

#include <gtest/gtest.h>

#include <cstring>

std::unique_ptr<DibImage> UniformPicture(int nWidth, int nHeight, Bgr colour)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    for (int i = 0; i < nHeight; ++i)
        for (int x = 0; x < nWidth; ++x)
            SetPixel(*pDib, x, i, colour);
    return pDib;
}

Bgr PixelAt(const DibImage& dib, int x, int nRow)
{
    const uint8_t* p = DibRow(dib.Bits(), dib.Stride(), nRow) + 3 * size_t(x);
    return {p[0], p[1], p[2]};
}

void SetPixel(DibImage& dib, int x, int nRow, Bgr colour)
{
    std::memcpy(DibRow(dib.Bits(), dib.Stride(), nRow) + 3 * size_t(x), colour.data(), 3);
}

std::unique_ptr<DibImage> RandomPicture(int nWidth, int nHeight, std::mt19937& rng)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t n = 0; n < pDib->SizeBytes(); ++n)
        pDib->Bits()[n] = static_cast<uint8_t>(byte(rng));
    return pDib;
}

std::vector<fx::SimdIsa> SupportedIsas()
{
    std::vector<fx::SimdIsa> isas;
    for (fx::SimdIsa isa : {fx::SimdIsa::kBaseline, fx::SimdIsa::kAvx2, fx::SimdIsa::kAvx512})
        if (fx::SimdIsaSupported(isa))
            isas.push_back(isa);
    return isas;
}

const char* IsaName(fx::SimdIsa isa)
{
    switch (isa) {
    case fx::SimdIsa::kBaseline: return "baseline";
    case fx::SimdIsa::kAvx2: return "avx2";
    case fx::SimdIsa::kAvx512: return "avx512";
    }
    return "?";
}

std::vector<std::array<int, 2>> OddSizes()
{
    return {{1, 1}, {2, 2}, {3, 3}, {1, 9}, {9, 1}, {3, 7}, {4, 4}, {5, 4}, {7, 5},
            {17, 3}, {37, 23}, {64, 6}, {101, 7}, {130, 5}, {200, 4}, {555, 3}, {1030, 4}};
}

bool SameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual, int nWidth)
{
    if (expected.size() != actual.size()) {
        ADD_FAILURE() << "sizes differ";
        return false;
    }
    const size_t nStride = DibStride(nWidth);
    for (size_t n = 0; n < expected.size(); ++n) {
        if (expected[n] != actual[n]) {
            ADD_FAILURE() << "first difference at memory row " << n / nStride << ", byte "
                          << n % nStride << ": " << int(expected[n]) << " expected, "
                          << int(actual[n]) << " found";
            return false;
        }
    }
    return true;
}
