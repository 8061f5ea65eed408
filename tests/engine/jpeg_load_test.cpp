// Decoding: sizes at every reduction, orientation and byte order, colour spaces, failures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/image_engine.h"
#include "tests/support/test_files.h"

namespace {

Rgb Grey(int, int) { return {128, 128, 128}; }

// Bytes of pixel (x, memory row) of the source picture.
const uint8_t* SourcePixel(CImageEngine& engine, int x, int nRow)
{
    const DibImage* pDib = engine.m_pSource->GetDib();
    return DibRow(pDib->Bits(), pDib->Stride(), nRow) + 3 * x;
}

// The arguments follow the order of the bytes in memory: blue, green, red. The tolerance of 6
// allows for what JPEG compression changes in a flat colour.
void ExpectNear(const uint8_t* pPixel, int nBlue, int nGreen, int nRed)
{
    EXPECT_NEAR(pPixel[0], nBlue, 6);
    EXPECT_NEAR(pPixel[1], nGreen, 6);
    EXPECT_NEAR(pPixel[2], nRed, 6);
}

}  // namespace

// Denominators between the supported ones fall to the next lower: 3 acts as 2, 5 and 7 as 4, 16 as
// 8, while 0 and -4 act as 1. Sides that do not divide evenly round up: 641 / 8 = 80.125 gives 81
// and 481 / 8 = 60.125 gives 61.
TEST(LoadJpeg, SizesFollowTheReduction)
{
    TempDir dir;
    const std::string strEven = dir.Path("even.jpg"), strOdd = dir.Path("odd.jpg");
    WriteTestJpeg(strEven, 640, 480, Grey);
    WriteTestJpeg(strOdd, 641, 481, Grey);
    struct Case {
        const std::string* pPath;
        int nDenom, nWidth, nHeight;
    } cases[] = {
        {&strEven, 1, 640, 480}, {&strEven, 2, 320, 240}, {&strEven, 4, 160, 120},
        {&strEven, 8, 80, 60},   {&strEven, 3, 320, 240}, {&strEven, 5, 160, 120},
        {&strEven, 0, 640, 480}, {&strEven, 16, 80, 60},  {&strEven, -4, 640, 480},
        {&strEven, 7, 160, 120}, {&strOdd, 2, 321, 241},  {&strOdd, 8, 81, 61},
        {&strOdd, 4, 161, 121},  {&strOdd, 1, 641, 481},
    };
    for (const Case& c : cases) {
        CImageEngine engine;
        ASSERT_TRUE(engine.LoadJpeg(*c.pPath, c.nDenom)) << c.nDenom;
        EXPECT_EQ(engine.m_nWidth, c.nWidth) << *c.pPath << " 1/" << c.nDenom;
        EXPECT_EQ(engine.m_nHeight, c.nHeight) << *c.pPath << " 1/" << c.nDenom;
        // The engine's own size fields and the bitmap must agree, since other code may read
        // either.
        EXPECT_EQ(engine.m_pSource->GetDib()->Width(), c.nWidth);
    }
}

// One pixel takes three bytes, and rows are padded to a multiple of four, hence the stride of 4.
// The source colour is red 10, green 200, blue 30, so the expected bytes come in reverse, 30, 200,
// 10.
TEST(LoadJpeg, OnePixelPicture)
{
    TempDir dir;
    WriteTestJpeg(dir.Path("one.jpg"), 1, 1, [](int, int) { return Rgb{10, 200, 30}; });
    CImageEngine engine;
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("one.jpg"), 1));
    EXPECT_EQ(engine.m_nWidth, 1);
    EXPECT_EQ(engine.m_nHeight, 1);
    EXPECT_EQ(engine.m_pSource->GetDib()->Stride(), 4u);
    ExpectNear(SourcePixel(engine, 0, 0), 30, 200, 10);
}

// The generator counts y from the top, memory rows from the bottom. With 64 rows, memory row 3 is
// y = 60, in the blue half, and memory row 60 is y = 3, in the red half. A missing flip or swapped
// channels would fail both checks.
TEST(LoadJpeg, PictureEndsUprightInBottomUpRowsAsBlueGreenRed)
{
    TempDir dir;
    // Red upper half, blue lower half.
    auto redOverBlue = [](int, int y) { return y < 32 ? Rgb{255, 0, 0} : Rgb{0, 0, 255}; };
    for (JpegKind kind : {JpegKind::Baseline, JpegKind::Progressive, JpegKind::WithExif}) {
        WriteTestJpeg(dir.Path("rb.jpg"), 48, 64, redOverBlue, kind);
        CImageEngine engine;
        ASSERT_TRUE(engine.LoadJpeg(dir.Path("rb.jpg"), 1));
        ExpectNear(SourcePixel(engine, 5, 3), 255, 0, 0);    // low memory rows: blue
        ExpectNear(SourcePixel(engine, 40, 60), 0, 0, 255);  // high memory rows: red
    }
}

// A grey file has one sample per pixel, so its three output bytes must be exactly equal, while
// their level may drift by 2 from 90. In the CMYK picture of 32 rows, memory row 28 is y = 3,
// orange, and memory row 3 is y = 28, teal.
TEST(LoadJpeg, GrayAndAdobeCmykBecomeColourPixels)
{
    TempDir dir;
    WriteTestJpeg(dir.Path("gray.jpg"), 16, 16, [](int, int) { return Rgb{0, 90, 0}; }, JpegKind::Gray);
    CImageEngine engine;
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("gray.jpg"), 1));
    const uint8_t* p = SourcePixel(engine, 7, 7);
    EXPECT_NEAR(p[0], 90, 2);
    EXPECT_EQ(p[0], p[1]);
    EXPECT_EQ(p[1], p[2]);

    auto orangeOverTeal = [](int, int y) { return y < 16 ? Rgb{240, 120, 0} : Rgb{0, 128, 128}; };
    WriteTestJpeg(dir.Path("cmyk.jpg"), 16, 32, orangeOverTeal, JpegKind::AdobeCmyk);
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("cmyk.jpg"), 1));
    ExpectNear(SourcePixel(engine, 8, 28), 0, 120, 240);
    ExpectNear(SourcePixel(engine, 8, 3), 128, 128, 0);
}

// Each failure starts from an engine that has loaded and processed a 20 × 10 picture, so there is
// something to lose. The failed load must empty the source but leave the size fields and the
// working picture, and a later Process must not touch that picture.
TEST(LoadJpeg, FailuresEmptyTheSourceAndKeepTheRest)
{
    TempDir dir;
    WriteTestJpeg(dir.Path("good.jpg"), 20, 10, Grey);
    WriteFileBytes(dir.Path("empty.jpg"), "");
    WriteFileBytes(dir.Path("text.jpg"), "this is not a picture\n");
    // Two bytes are the start-of-image marker alone: a valid beginning with no header behind it.
    std::string strHeaderOnly = ReadFileBytes(dir.Path("good.jpg")).substr(0, 2);
    WriteFileBytes(dir.Path("soi-only.jpg"), strHeaderOnly);

    const std::string failures[] = {
        dir.Path("missing.jpg"), dir.Path("empty.jpg"), dir.Path("text.jpg"), dir.Path("soi-only.jpg"),
        dir.Path(""),  // a folder
        std::string(LUMETTO_TEST_DATA) + "/testorig12.jpg",
        std::string(LUMETTO_TEST_DATA) + "/testimgl-lossless.jpg",
    };
    for (const std::string& strPath : failures) {
        CImageEngine engine;
        ASSERT_TRUE(engine.LoadJpeg(dir.Path("good.jpg"), 1));
        engine.m_nType = EFFECT_TYPE_END;
        engine.Process();
        EXPECT_FALSE(engine.LoadJpeg(strPath, 1)) << strPath;
        EXPECT_TRUE(engine.m_pSource->IsEmpty()) << strPath;
        EXPECT_EQ(engine.m_nWidth, 20);
        EXPECT_EQ(engine.m_nHeight, 10);
        ASSERT_FALSE(engine.m_pWork->IsEmpty());
        // Process has nothing to work on until a load succeeds.
        engine.Process();
        EXPECT_EQ(engine.m_pWork->GetDib()->Width(), 20);
    }
}

TEST(LoadJpeg, ForgedHugeHeaderFailsCleanly)
{
    TempDir dir;
    WriteTestJpeg(dir.Path("small.jpg"), 16, 16, Grey);
    std::string bytes = ReadFileBytes(dir.Path("small.jpg"));
    // The search starts at 2 to skip the start-of-image marker and looks for a baseline frame
    // header; the assertion stops the test if the helper writes another kind.
    const size_t nSof = bytes.find("\xFF\xC0", 2);
    ASSERT_NE(nSof, std::string::npos);
    // Height and width follow the length and the precision byte.
    for (size_t i = nSof + 5; i < nSof + 9; ++i)
        bytes[i] = '\xFF';
    // All four size bytes are now 0xFF, which declares 65535 × 65535 over the data of a 16 × 16
    // picture.
    WriteFileBytes(dir.Path("huge.jpg"), bytes);
    CImageEngine engine;
    EXPECT_FALSE(engine.LoadJpeg(dir.Path("huge.jpg"), 1));
    EXPECT_TRUE(engine.m_pSource->IsEmpty());
}

TEST(LoadJpeg, FileCutShortStillLoads)
{
    TempDir dir;
    WriteTestJpeg(dir.Path("full.jpg"), 64, 64, [](int x, int y) { return Rgb{uint8_t(x * 4), uint8_t(y * 4), 7}; });
    const std::string bytes = ReadFileBytes(dir.Path("full.jpg"));
    const size_t nScan = bytes.find("\xFF\xDA");
    ASSERT_NE(nScan, std::string::npos);
    // The 40 bytes are counted from the scan marker and include the scan header, so just the first
    // few bytes of picture data remain. The load must still succeed at the full declared size; the
    // pixels are not checked.
    WriteFileBytes(dir.Path("cut.jpg"), bytes.substr(0, nScan + 40));
    CImageEngine engine;
    EXPECT_TRUE(engine.LoadJpeg(dir.Path("cut.jpg"), 1));
    EXPECT_EQ(engine.m_nWidth, 64);
    EXPECT_EQ(engine.m_nHeight, 64);
}

// Loading and processing are separate steps. After the second load at 1/4 the source is 16 × 12,
// but the working picture keeps its width of 64 until Process runs again and takes up the new
// source.
TEST(LoadJpeg, SecondLoadReplacesTheSourceButNotTheWorkingPicture)
{
    TempDir dir;
    WriteTestJpeg(dir.Path("p.jpg"), 64, 48, Grey);
    CImageEngine engine;
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("p.jpg"), 1));
    engine.Process();
    ASSERT_TRUE(engine.LoadJpeg(dir.Path("p.jpg"), 4));
    EXPECT_EQ(engine.m_pSource->GetDib()->Width(), 16);
    EXPECT_EQ(engine.m_pSource->GetDib()->Height(), 12);
    EXPECT_EQ(engine.m_pWork->GetDib()->Width(), 64);
    engine.Process();
    EXPECT_EQ(engine.m_pWork->GetDib()->Width(), 16);
}
