// The engine's state machine: construction, CreateDib, Process dispatch and SetParams.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/effect_type.h"
#include "effects/random_draw.h"
#include "engine/image_engine.h"
#include "settings/app_settings.h"

namespace {

void GiveSource(CImageEngine& engine, int nWidth, int nHeight, uint8_t nLevel)
{
    // The engine takes over the picture, so nothing here may use pDib after the move.
    std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, nHeight);
    std::memset(pDib->Bits(), nLevel, pDib->SizeBytes());
    engine.AttachSource(std::move(pDib));
}

bool AllZero(const DibImage& dib)
{
    // Compares all bytes of the buffer, not just pixels, so stray values between rows would be
    // noticed too.
    for (size_t i = 0; i < dib.SizeBytes(); ++i)
        if (dib.Bits()[i])
            return false;
    return true;
}

}  // namespace

TEST(Engine, ConstructionGivesTheInitialState)
{
    CImageEngine engine;
    EXPECT_EQ(engine.m_nType, EFFECT_SHARP);
    EXPECT_EQ(engine.m_nWidth, 0);
    EXPECT_EQ(engine.m_nHeight, 0);
    EXPECT_TRUE(engine.m_pSource->IsEmpty());
    EXPECT_TRUE(engine.m_pWork->IsEmpty());
    const double sharp[9] = {0, -0.5, 0, -0.5, 3.5, -0.5, 0, -0.5, 0};
    // Exact comparison of doubles works here because the kernels hold the same literals, with no
    // arithmetic in between.
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(engine.m_kernelSoft[i], 0.11);
        EXPECT_EQ(engine.m_kernelSharp[i], sharp[i]);
    }
    // The constructor already fills the table. No seed is fixed here, so only the range of the
    // entries can be checked.
    for (int i = 0; i < fx::kRandomTableSize; ++i) {
        EXPECT_GE(engine.m_pRandom[i], 0);
        EXPECT_LE(engine.m_pRandom[i], 32767);
    }
}

TEST(Engine, DibStrideAndBlackPixels)
{
    // Rows take three bytes a pixel, rounded up to a multiple of 4: width 5 needs 15 and gets 16,
    // width 101 needs 303 and gets 304, and width 4 needs exactly 12.
    for (auto [nWidth, nStride] : {std::pair{1, 4}, {3, 12}, {4, 12}, {5, 16}, {101, 304}}) {
        std::unique_ptr<DibImage> pDib = DibImage::Create(nWidth, 2);
        ASSERT_TRUE(pDib);
        EXPECT_EQ(pDib->Stride(), static_cast<size_t>(nStride)) << nWidth;
        EXPECT_TRUE(AllZero(*pDib));
    }
    // A width or height below 1 gives a null pointer instead of an empty picture.
    EXPECT_FALSE(DibImage::Create(0, 5));
    EXPECT_FALSE(DibImage::Create(5, -1));
}

TEST(Engine, CreateDibRefusesHugePicturesAndLeavesTheHolderEmpty)
{
    CImageEngine engine;
    CBitmap holder;
    // The holder starts with a picture, so finding it empty after the refusal shows that the old
    // one was dropped.
    ASSERT_TRUE(engine.CreateDib(&holder, 10, 10));
    // 65535 × 65535 × 3 bytes and anything else beyond 2 GiB - 1 is refused.
    EXPECT_FALSE(engine.CreateDib(&holder, 65535, 65535));
    EXPECT_TRUE(holder.IsEmpty());
    // 30000 rows of 90000 bytes are 2,700,000,000 bytes. That would fit an unsigned 32-bit number
    // but is above 2,147,483,647, the limit that counts.
    EXPECT_FALSE(engine.CreateDib(&holder, 30000, 30000));
    // A refusal does not spoil the holder; the next creation of a reasonable size fills it again.
    EXPECT_TRUE(engine.CreateDib(&holder, 7, 3));
    BITMAP info;
    ASSERT_TRUE(holder.GetObject(&info));
    EXPECT_EQ(info.bmWidth, 7);
    EXPECT_EQ(info.bmHeight, 3);
}

TEST(Engine, ProcessWithoutSourceChangesNothing)
{
    CImageEngine engine;
    EXPECT_EQ(engine.Process(), 0);
    EXPECT_TRUE(engine.m_pSource->IsEmpty());
    EXPECT_TRUE(engine.m_pWork->IsEmpty());
    EXPECT_EQ(engine.m_nHeight, 0);
}

TEST(Engine, UnknownTypeGivesABlackPictureOfTheSourceSize)
{
    for (int nType : {0, int(EFFECT_TYPE_END), -1, 1000}) {
        CImageEngine engine;
        // The source is light grey, so a pass that merely copied it would not come out black.
        GiveSource(engine, 9, 6, 200);
        engine.m_nType = nType;
        // Process() returns 0 here just as it does without a source, so the return value does not
        // tell the cases apart; the working picture does.
        EXPECT_EQ(engine.Process(), 0);
        const DibImage* pWork = engine.m_pWork->GetDib();
        ASSERT_TRUE(pWork);
        EXPECT_EQ(pWork->Width(), 9);
        EXPECT_EQ(pWork->Height(), 6);
        EXPECT_TRUE(AllZero(*pWork)) << nType;
    }
}

TEST(Engine, ProcessRebuildsTheWorkingPictureEveryTime)
{
    CImageEngine engine;
    GiveSource(engine, 8, 8, 100);
    // No effect paints for this type, so whatever the working picture shows comes from its
    // preparation alone.
    engine.m_nType = EFFECT_TYPE_END;
    engine.Process();
    // A working picture of the same size is reused: it must come back black, not stale.
    std::memset(engine.m_pWork->GetDib()->Bits(), 77, engine.m_pWork->GetDib()->SizeBytes());
    engine.Process();
    EXPECT_TRUE(AllZero(*engine.m_pWork->GetDib()));
    // A smaller source gives a smaller working picture.
    GiveSource(engine, 3, 2, 100);
    engine.Process();
    EXPECT_EQ(engine.m_pWork->GetDib()->Width(), 3);
    EXPECT_EQ(engine.m_nWidth, 3);
    EXPECT_EQ(engine.m_nHeight, 2);
}

TEST(Engine, SetParamsRefusesAFirstValueOutsideZeroToHundred)
{
    for (int nType = 0; nType <= 8; ++nType) {
        for (int nFirst : {-1, 101}) {
            CImageEngine engine;
            engine.m_nType = nType;
            // AppSettings is shared by the whole program, so the test puts in a known hue before
            // it checks that the refused call left it alone.
            AppSettings.Hue = 11;
            const int nEdge = engine.m_nEdge;
            // The second and third values are acceptable, so the refusal can only come from the
            // first, which lies one step outside the range.
            EXPECT_EQ(engine.SetParams(nFirst, 50, 50), 0);
            EXPECT_EQ(engine.m_kernelSharp[4], 3.5);
            EXPECT_EQ(engine.m_nEdge, nEdge);
            EXPECT_EQ(AppSettings.Hue, 11);
        }
    }
}

TEST(Engine, SetParamsByType)
{
    CImageEngine engine;
    // The type set beforehand decides which fields SetParams() writes. For sharpening, (0, 100)
    // gives a centre of 2.0 and sides of -0.3, so the kernel sums to 0.8; (100, 0) restores the
    // initial 3.5 and -0.5, which sum to 1.5. The corners stay 0.
    engine.m_nType = EFFECT_SHARP;
    EXPECT_EQ(engine.SetParams(0, 100, 7), 1);
    EXPECT_EQ(engine.m_kernelSharp[4], 2.0);
    for (int i : {1, 3, 5, 7})
        EXPECT_EQ(engine.m_kernelSharp[i], -0.3);
    for (int i : {0, 2, 6, 8})
        EXPECT_EQ(engine.m_kernelSharp[i], 0.0);
    EXPECT_EQ(engine.SetParams(100, 0, 0), 1);
    EXPECT_EQ(engine.m_kernelSharp[4], 3.5);
    EXPECT_EQ(engine.m_kernelSharp[1], -0.5);

    // The first value becomes the edge threshold and the second the density; the third is not
    // stored in either.
    engine.m_nType = EFFECT_PENCIL;
    EXPECT_EQ(engine.SetParams(30, 70, 5), 1);
    EXPECT_EQ(engine.m_nEdge, 30);
    EXPECT_EQ(engine.m_nDensity, 70);

    // Softening accepts the values and returns 1, yet its kernel keeps the initial weights.
    engine.m_nType = EFFECT_SOFT;
    EXPECT_EQ(engine.SetParams(50, 50, 50), 1);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(engine.m_kernelSoft[i], 0.11);

    // These types take nothing from SetParams() and return 0 even for values within range.
    for (int nType : {EFFECT_AUTO, EFFECT_FRAME, EFFECT_GLASS}) {
        engine.m_nType = nType;
        EXPECT_EQ(engine.SetParams(50, 50, 50), 0);
    }

    // Saturation's values and the window's store are checked with its pixels, in the effects tests.
    // A run without a store (the batch tool's) keeps its values to itself.
    AppSettings.Hue = 30;
    CImageEngine run;
    run.m_nType = EFFECT_SATURATION;
    EXPECT_EQ(run.SetParams(60, 20, 5), 1);
    EXPECT_EQ(AppSettings.Hue, 30);
    EXPECT_EQ(run.EffectValues(EFFECT_SATURATION)[0], 60);
}

// A skip stands where that many draws would: small counts, one past a power of two, and more
// than the generator's period of 2^32.
TEST(Engine, GeneratorSkipIsThatManyDraws)
{
    for (const unsigned long long nCount : {0ull, 1ull, 2ull, 3ull, 1025ull, 65537ull}) {
        // Both generators start from the same seed, one stepping and one jumping. The state is
        // compared before the next draw, since that draw moves both on.
        RandomGenerator drawn, skipped;
        drawn.Seed(12345u);
        skipped.Seed(12345u);
        for (unsigned long long i = 0; i < nCount; ++i)
            drawn.Next();
        skipped.Skip(nCount);
        EXPECT_EQ(skipped.State(), drawn.State()) << nCount;
        EXPECT_EQ(skipped.Next(), drawn.Next()) << nCount;
    }
    // After a full period the generator is back where it began, so 2^32 + 7 draws end where 7 do.
    // Two skips are compared because drawing four thousand million numbers would take too long.
    // The count has to be 64 bits wide, or the 2^32 would be lost.
    RandomGenerator full, beyond;
    full.Seed(99u);
    beyond.Seed(99u);
    full.Skip(7);
    beyond.Skip((1ull << 32) + 7);
    EXPECT_EQ(beyond.State(), full.State());
}
