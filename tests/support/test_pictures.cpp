/*
 * Builds small DibImage pictures and compares them, reaching pixels by memory row through DibRow.
 * A row uses three bytes per pixel, and whatever remains of the stride is fill. The functions
 * differ mainly in how they treat that fill: UniformPicture marks it, RandomPicture randomises it,
 * SamePixels skips it and both SameBytes overloads compare it.
 */
#include "tests/support/test_pictures.h"

#include <cstring>

namespace {

void MarkFillBytes(DibImage& dib)
{
    const size_t nUsed = 3 * static_cast<size_t>(dib.Width());
    for (int i = 0; i < dib.Height(); ++i)
        std::memset(DibRow(dib.Bits(), dib.Stride(), i) + nUsed, kSourceFill, dib.Stride() - nUsed);
}

testing::AssertionResult CompareBytes(const uint8_t* pExpected, const uint8_t* pActual, size_t nSize,
                                      size_t nStride)
{
    for (size_t n = 0; n < nSize; ++n) {
        // The flat offset is turned back into a place for the message: with a stride of 16, offset
        // 35 is row 2, byte 3.
        if (pExpected[n] != pActual[n])
            return testing::AssertionFailure()
                   << "first difference at memory row " << n / nStride << ", byte " << n % nStride << ": "
                   << int(pExpected[n]) << " expected, " << int(pActual[n]) << " found";
    }
    return testing::AssertionSuccess();
}

}  // namespace

std::unique_ptr<DibImage> UniformPicture(int nWidth, int nHeight, Bgr colour)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    for (int i = 0; i < nHeight; ++i)
        for (int x = 0; x < nWidth; ++x)
            SetPixel(*pDib, x, i, colour);
    MarkFillBytes(*pDib);
    return pDib;
}

std::unique_ptr<DibImage> RandomPicture(int nWidth, int nHeight, std::mt19937& rng)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    // The distribution is over int because the standard does not allow it over uint8_t.
    std::uniform_int_distribution<int> byte(0, 255);
    for (size_t n = 0; n < pDib->SizeBytes(); ++n)
        pDib->Bits()[n] = static_cast<uint8_t>(byte(rng));
    return pDib;
}

std::unique_ptr<DibImage> RandomPicture(int nWidth, int nHeight, uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    // The generator starts afresh here, so equal seeds and sizes repeat the picture. The overload
    // taking a generator advances the caller's, and the next picture differs.
    return RandomPicture(nWidth, nHeight, rng);
}

std::unique_ptr<DibImage> Blank(const DibImage& like)
{
    return DibImage::Create(like.Width(), like.Height());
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

bool SamePixels(const DibImage& a, const DibImage& b)
{
    if (a.Width() != b.Width() || a.Height() != b.Height())
        return false;
    // Rows are compared one at a time so that fill bytes between them cannot matter.
    for (int i = 0; i < a.Height(); ++i)
        if (std::memcmp(DibRow(a.Bits(), a.Stride(), i), DibRow(b.Bits(), b.Stride(), i),
                        3 * static_cast<size_t>(a.Width())) != 0)
            return false;
    return true;
}

testing::AssertionResult SameBytes(const DibImage& expected, const DibImage& actual)
{
    // CompareBytes takes a single length for both buffers, so unequal sizes must be turned away
    // first.
    if (expected.Width() != actual.Width() || expected.Height() != actual.Height())
        return testing::AssertionFailure() << "sizes differ";
    return CompareBytes(expected.Bits(), actual.Bits(), expected.SizeBytes(), expected.Stride());
}

testing::AssertionResult SameBytes(const std::vector<uint8_t>& expected, const std::vector<uint8_t>& actual,
                                   int nWidth)
{
    if (expected.size() != actual.size())
        return testing::AssertionFailure() << "sizes differ";
    // nWidth only gives the stride for naming the row and byte of a difference; it has no effect
    // on whether the buffers match.
    return CompareBytes(expected.data(), actual.data(), expected.size(), DibStride(nWidth));
}

bool FillBytesClear(const DibImage& dib)
{
    const size_t nUsed = 3 * static_cast<size_t>(dib.Width());
    for (int i = 0; i < dib.Height(); ++i) {
        const uint8_t* pRow = DibRow(dib.Bits(), dib.Stride(), i);
        // A width that leaves no fill makes this loop empty, and the picture passes.
        for (size_t j = nUsed; j < dib.Stride(); ++j)
            if (pRow[j] != 0)
                return false;
    }
    return true;
}
