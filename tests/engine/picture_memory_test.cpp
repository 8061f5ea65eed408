// Large pictures reuse the memory of the last one of their size: what was in it must never
// show through, neither in a new black picture nor in a decoded one.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/image_engine.h"
#include "picture/dib_image.h"
#include "tests/support/test_files.h"
#include "tests/support/test_pictures.h"

namespace {

// 1366 × 1100: over the size that is mapped, and rows with two padding bytes.
constexpr int kWidth = 1366, kHeight = 1100;

TEST(PictureMemory, ReusedMemoryIsBlackAgain)
{
    std::unique_ptr<DibImage> pFirst = DibImage::Create(kWidth, kHeight);
    ASSERT_TRUE(pFirst);
    std::memset(pFirst->Bits(), 0xAB, pFirst->SizeBytes());
    pFirst.reset();
    std::unique_ptr<DibImage> pSecond = DibImage::Create(kWidth, kHeight);
    ASSERT_TRUE(pSecond);
    const uint8_t* p = pSecond->Bits();
    for (size_t i = 0; i < pSecond->SizeBytes(); ++i)
        ASSERT_EQ(p[i], 0) << "byte " << i;
}

TEST(PictureMemory, DecodingIntoReusedMemoryGivesTheSameBytes)
{
    TempDir dir;
    const std::string strPath = dir.Path("big.jpg");
    ASSERT_TRUE(WriteTestJpeg(strPath, kWidth, kHeight));
    CImageEngine engine;
    ASSERT_TRUE(engine.LoadJpeg(strPath, 1));
    const DibImage* pDib = engine.m_pSource->GetDib();
    const std::vector<uint8_t> first(pDib->Bits(), pDib->Bits() + pDib->SizeBytes());
    // Scribble over everything, padding included, then decode the same file again.
    std::memset(engine.m_pSource->GetDib()->Bits(), 0xAB, pDib->SizeBytes());
    ASSERT_TRUE(engine.LoadJpeg(strPath, 1));
    pDib = engine.m_pSource->GetDib();
    const std::vector<uint8_t> second(pDib->Bits(), pDib->Bits() + pDib->SizeBytes());
    EXPECT_TRUE(SameBytes(first, second, kWidth));
    for (int i = 0; i < kHeight; ++i)
        for (size_t j = size_t(kWidth) * 3; j < pDib->Stride(); ++j)
            ASSERT_EQ(pDib->Bits()[i * pDib->Stride() + j], 0) << "row " << i;
}

}  // namespace
