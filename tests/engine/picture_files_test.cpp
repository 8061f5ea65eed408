// BMP and PPM: the picture's bytes round-trip; every other variant is refused with a reason.
#include <gtest/gtest.h>

#include "engine/bmp_io.h"
#include "engine/ppm_io.h"
#include "tests/support/test_files.h"
#include "tests/support/test_pictures.h"

namespace {

// Neighbouring samples differ by 7 and neighbouring rows by 13, modulo 256, so swapped channels or
// flipped rows show up. Sample 100 of row 2 is 726, stored as 214.
std::unique_ptr<DibImage> Pattern(int nWidth, int nHeight)
{
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    for (int i = 0; i < nHeight; ++i) {
        uint8_t* pRow = DibRow(pDib->Bits(), pDib->Stride(), i);
        for (int k = 0; k < nWidth * 3; ++k)
            pRow[k] = static_cast<uint8_t>(k * 7 + i * 13);
    }
    return pDib;
}

}  // namespace

TEST(PictureFiles, BmpAndPpmRoundTrip)
{
    TempDir dir;
    // These widths give rows of 3, 15 and 303 bytes, none a multiple of four, so BMP must pad its
    // rows while PPM must not.
    for (auto [nWidth, nHeight] : {std::pair{1, 1}, {5, 3}, {101, 7}}) {
        std::unique_ptr<DibImage> pDib = Pattern(nWidth, nHeight);
        std::string strError;
        ASSERT_TRUE(WriteBmp(dir.Path("a.bmp"), *pDib, &strError)) << strError;
        ASSERT_TRUE(WritePpm(dir.Path("a.ppm"), *pDib, &strError)) << strError;
        std::unique_ptr<DibImage> pBmp = ReadBmp(dir.Path("a.bmp"), &strError);
        std::unique_ptr<DibImage> pPpm = ReadPpm(dir.Path("a.ppm"), &strError);
        ASSERT_TRUE(pBmp && pPpm);
        EXPECT_TRUE(SamePixels(*pDib, *pBmp));
        EXPECT_TRUE(SamePixels(*pDib, *pPpm));
    }
    // PPM rows run top-down in red, green, blue.
    std::unique_ptr<DibImage> pDib = DibImage::Create(1, 2);
    pDib->Bits()[2] = 200;  // red of the bottom row
    std::string strError;
    ASSERT_TRUE(WritePpm(dir.Path("b.ppm"), *pDib, &strError));
    const std::string bytes = ReadFileBytes(dir.Path("b.ppm"));
    // The length 17, 11 for the header and 6 for two pixels, keeps the zero bytes in the string.
    // The black top row comes first, then the bottom row with C8, which is 200, as red.
    EXPECT_EQ(bytes, std::string("P6\n1 2\n255\n\0\0\0\xC8\0\0", 17));
}

TEST(PictureFiles, OtherVariantsAreRefusedWithAReason)
{
    TempDir dir;
    std::string strError;
    ASSERT_TRUE(WriteBmp(dir.Path("good.bmp"), *Pattern(4, 4), &strError));
    const std::string bmp = ReadFileBytes(dir.Path("good.bmp"));
    std::string bits32 = bmp;
    // Offset 28 of a BMP holds the bits per pixel, low byte first.
    bits32[28] = 32;
    std::string topDown = bmp;
    topDown[22] = topDown[23] = topDown[24] = topDown[25] = '\xFF';  // height -1
    std::string huge = bmp;
    // At three bytes a pixel, 65535 × 65535 needs about 12.9 billion bytes, more than 32 bits can
    // count.
    huge[18] = huge[19] = '\xFF';  // width 65535 with a tiny file
    huge[22] = huge[23] = '\xFF';
    huge[24] = huge[25] = 0;

    // Each case breaks one thing: cut.ppm, for example, brings 3 of its 48 picture bytes, and the
    // width in giant.ppm does not fit a 32-bit int.
    struct Case {
        const char* pName;
        std::string bytes;
        bool bBmp;
    } cases[] = {
        {"bits32.bmp", bits32, true},
        {"topdown.bmp", topDown, true},
        {"huge.bmp", huge, true},
        {"cut.bmp", bmp.substr(0, 60), true},
        {"text.bmp", "hello", true},
        {"ascii.ppm", "P3\n1 1\n255\n0 0 0\n", false},
        {"deep.ppm", std::string("P6\n1 1\n65535\n") + std::string(6, '\0'), false},
        {"cut.ppm", "P6\n4 4\n255\n\1\2\3", false},
        {"nosize.ppm", "P6\n\n", false},
        {"giant.ppm", "P6\n99999999999 1\n255\n", false},
    };
    for (const Case& c : cases) {
        WriteFileBytes(dir.Path(c.pName), c.bytes);
        // Cleared so that a message from the round before cannot pass for this one's reason.
        strError.clear();
        std::unique_ptr<DibImage> pDib = c.bBmp ? ReadBmp(dir.Path(c.pName), &strError) : ReadPpm(dir.Path(c.pName), &strError);
        EXPECT_FALSE(pDib) << c.pName;
        EXPECT_FALSE(strError.empty()) << c.pName;
    }
}
