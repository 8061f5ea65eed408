// Small pictures for the frame and glass tests: grey or random pixels, and fill bytes
// marked in the source so that a painter copying whole strides would show.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "picture/dib_image.h"

namespace decor_test {

constexpr uint8_t kSourceFill = 0xEE;

inline void MarkFillBytes(DibImage& dib, uint8_t nMark)
{
    const size_t nUsed = 3 * static_cast<size_t>(dib.Width());
    for (int i = 0; i < dib.Height(); ++i)
        std::memset(DibRow(dib.Bits(), dib.Stride(), i) + nUsed, nMark, dib.Stride() - nUsed);
}

inline std::unique_ptr<DibImage> MakeGrey(int nWidth, int nHeight, uint8_t nGrey)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    for (int i = 0; i < nHeight; ++i)
        std::memset(DibRow(pDib->Bits(), pDib->Stride(), i), nGrey, 3 * static_cast<size_t>(nWidth));
    MarkFillBytes(*pDib, kSourceFill);
    return pDib;
}

inline std::unique_ptr<DibImage> MakeNoise(int nWidth, int nHeight, uint32_t nSeed)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    for (int i = 0; i < nHeight; ++i) {
        uint8_t* pRow = DibRow(pDib->Bits(), pDib->Stride(), i);
        for (int j = 0; j < 3 * nWidth; ++j) {
            nSeed = nSeed * 1664525u + 1013904223u;
            pRow[j] = static_cast<uint8_t>(nSeed >> 24);
        }
    }
    MarkFillBytes(*pDib, kSourceFill);
    return pDib;
}

inline std::unique_ptr<DibImage> Blank(const DibImage& like)
{
    return DibImage::Create(like.Width(), like.Height());
}

// Blue, green, red of pixel x in memory row i.
inline std::array<int, 3> Pixel(const DibImage& dib, int x, int i)
{
    const uint8_t* p = DibRow(dib.Bits(), dib.Stride(), i) + 3 * x;
    return {p[0], p[1], p[2]};
}

inline std::array<int, 3> Grey(int nValue)
{
    return {nValue, nValue, nValue};
}

inline bool SamePixels(const DibImage& a, const DibImage& b)
{
    for (int i = 0; i < a.Height(); ++i)
        if (std::memcmp(DibRow(a.Bits(), a.Stride(), i), DibRow(b.Bits(), b.Stride(), i),
                        3 * static_cast<size_t>(a.Width())) != 0)
            return false;
    return true;
}

inline bool SameBytes(const DibImage& a, const DibImage& b)
{
    return a.SizeBytes() == b.SizeBytes() && std::memcmp(a.Bits(), b.Bits(), a.SizeBytes()) == 0;
}

// Every fill byte of the picture is 0, as in a fresh working picture.
inline bool FillBytesClear(const DibImage& dib)
{
    const size_t nUsed = 3 * static_cast<size_t>(dib.Width());
    for (int i = 0; i < dib.Height(); ++i) {
        const uint8_t* pRow = DibRow(dib.Bits(), dib.Stride(), i);
        for (size_t j = nUsed; j < dib.Stride(); ++j)
            if (pRow[j] != 0)
                return false;
    }
    return true;
}

}  // namespace decor_test
