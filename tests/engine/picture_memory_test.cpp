// Large pictures reuse the memory of the last one of their size: what was in it must never
// show through, neither in a new black picture nor in a decoded one.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/effect_type.h"
#include "engine/decode_follow.h"
#include "engine/image_engine.h"
#include "engine/random.h"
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

// Memory made ready ahead of the decoder, at the header or before the load, changes no
// byte of the source or of the result that follows the decode.
TEST(PictureMemory, MemoryMadeReadyAheadChangesNothing)
{
    TempDir dir;
    const std::string strPath = dir.Path("big.jpg");
    ASSERT_TRUE(WriteTestJpeg(strPath, kWidth, kHeight));
    CImageEngine plain;
    plain.m_memoryAhead = CImageEngine::MemoryAheadUse::Off;
    ASSERT_TRUE(plain.LoadJpeg(strPath, 1));
    plain.Process();
    using Use = CImageEngine::MemoryAheadUse;
    const struct {
        Use use;
        bool bEarly;
    } kCases[] = {{Use::Source, false}, {Use::SourceAndResult, false}, {Use::SourceAndResult, true}};
    for (const auto& test : kCases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(test.use) << (test.bEarly ? " early" : ""));
        CImageEngine engine;
        engine.m_memoryAhead = test.use;
        if (test.bEarly) {
            EXPECT_TRUE(engine.PrepareMemoryFor(strPath, 1));
        }
        ASSERT_EQ(DecodeFollowingEffect(engine, [&] { return engine.LoadJpeg(strPath, 1); }),
                  FollowedDecode::Processed);
        EXPECT_TRUE(SameBytes(*plain.m_pWork->GetDib(), *engine.m_pWork->GetDib()));
    }
    CImageEngine engine;
    EXPECT_FALSE(engine.PrepareMemoryFor(dir.Path("missing.jpg"), 1));
}

}  // namespace

namespace {

struct EffectSetup {
    int nType, nFrameKind, nGlassKind;
};

void ProcessWith(CImageEngine& engine, const EffectSetup& setup)
{
    engine.m_nType = setup.nType;
    engine.m_nFrameKind = setup.nFrameKind;
    engine.m_nGlassKind = setup.nGlassKind;
    engine.m_random.Seed(5);
    engine.Process();
}

// The working picture is only partly cleared before an effect that writes the rest: no
// byte of the previous result may survive, for any effect, kind or small size.
TEST(PictureMemory, NothingOfThePreviousResultShowsThrough)
{
    const EffectSetup kSetups[] = {{EFFECT_SHARP, 1, 1},  {EFFECT_PENCIL, 1, 1}, {EFFECT_SOFT, 1, 1},
                             {EFFECT_SATURATION, 1, 1}, {EFFECT_AUTO, 1, 1},  {EFFECT_FRAME, 3, 1},
                             {EFFECT_FRAME, 7, 1},  {EFFECT_FRAME, 9, 1},  {EFFECT_GLASS, 1, 2},
                             {EFFECT_GLASS, 1, 5},  {99, 1, 1}};
    const int kSizes[][2] = {{1366, 1100}, {37, 23}, {2, 9}, {9, 2}, {1, 1}};
    for (const auto& size : kSizes) {
        for (const EffectSetup& setup : kSetups) {
            SCOPED_TRACE(testing::Message() << size[0] << "x" << size[1] << " type " << setup.nType
                                            << " kinds " << setup.nFrameKind << "," << setup.nGlassKind);
            CImageEngine used(11u), fresh(11u);
            used.AttachSource(RandomPicture(size[0], size[1], 99u));
            fresh.AttachSource(RandomPicture(size[0], size[1], 99u));
            ProcessWith(used, {EFFECT_SATURATION, 1, 1});  // every pixel of the result set
            std::memset(used.m_pWork->GetDib()->Bits(), 0xC7,
                        size_t(size[0]) * 3);  // and a bottom row that is surely not black
            ProcessWith(used, setup);
            ProcessWith(fresh, setup);
            EXPECT_TRUE(SameBytes(*fresh.m_pWork->GetDib(), *used.m_pWork->GetDib()));
        }
    }
}

}  // namespace
