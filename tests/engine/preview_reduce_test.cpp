// The preview reduction: upright, averaged, and exact where a box covers whole pixels.
#include <gtest/gtest.h>

#include <vector>

#include "picture/dib_image.h"
#include "engine/preview_reduce.h"

TEST(PreviewReduce, AveragesBoxesAndTurnsThePictureUpright)
{
    // 4 × 4 picture: bottom two memory rows blue 200, top two red 100, one odd pixel.
    std::unique_ptr<DibImage> pDib = DibImage::Create(4, 4);
    for (int i = 0; i < 4; ++i) {
        uint8_t* pRow = DibRow(pDib->Bits(), pDib->Stride(), i);
        for (int x = 0; x < 4; ++x) {
            pRow[3 * x] = i < 2 ? 200 : 0;
            pRow[3 * x + 2] = i < 2 ? 0 : 100;
        }
    }
    DibRow(pDib->Bits(), pDib->Stride(), 3)[1] = 40;  // green at the top-left pixel
    std::vector<uint8_t> out(2 * 2 * 4, 0);
    ReducePreview(pDib->Bits(), 4, 4, out.data(), 2, 2, 8);
    const std::vector<uint8_t> expected = {
        0, 10, 100, 255, 0, 0, 100, 255,  // top row: red, the green averaged over four
        200, 0, 0, 255, 200, 0, 0, 255,   // bottom row: blue
    };
    EXPECT_EQ(out, expected);
}

TEST(PreviewReduce, EnlargingRepeatsPixelsAndSizesNeverOverrun)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(1, 1);
    pDib->Bits()[0] = 9;
    pDib->Bits()[1] = 8;
    pDib->Bits()[2] = 7;
    std::vector<uint8_t> out(3 * 5 * 4 + 4, 0x55);
    ReducePreview(pDib->Bits(), 1, 1, out.data(), 3, 5, 12);
    for (size_t i = 0; i < 3 * 5 * 4; i += 4) {
        EXPECT_EQ(out[i], 9);
        EXPECT_EQ(out[i + 1], 8);
        EXPECT_EQ(out[i + 2], 7);
        EXPECT_EQ(out[i + 3], 255);
    }
    EXPECT_EQ(out[60], 0x55);  // nothing written past the last row
}

// Column sums are kept in 16 bits up to 257 rows a box and in 32 beyond; rows are added two
// at a time with a last odd one. White at the top, so a sum that wrapped would show.
TEST(PreviewReduce, TallBoxesAverageExactlyWhateverTheirHeight)
{
    for (const int nBoxRows : {3, 257, 258, 1001}) {
        SCOPED_TRACE(nBoxRows);
        const int nWidth = 5, nHeight = 2 * nBoxRows;
        std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
        uint64_t nSums[2][3] = {};
        for (int i = 0; i < nHeight; ++i) {
            uint8_t* pRow = DibRow(pDib->Bits(), pDib->Stride(), i);
            const int oy = i < nBoxRows ? 1 : 0;  // memory row 0 is the picture's bottom
            for (int x = 0; x < nWidth; ++x)
                for (int c = 0; c < 3; ++c) {
                    const uint8_t v = oy == 0 ? 255 : static_cast<uint8_t>((i * 37 + x * 11 + c * 5) % 256);
                    pRow[3 * x + c] = v;
                    nSums[oy][c] += v;
                }
        }
        std::vector<uint8_t> out(2 * 4, 0);
        ReducePreview(pDib->Bits(), nWidth, nHeight, out.data(), 1, 2, 4);
        const uint64_t nCount = uint64_t(nBoxRows) * nWidth;
        for (int oy = 0; oy < 2; ++oy)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(out[4 * oy + c], (nSums[oy][c] + nCount / 2) / nCount) << "row " << oy << " channel " << c;
    }
}
