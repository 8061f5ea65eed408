// The effect following the decode leaves the engine exactly as a load and a whole pass do,
// and leaves the working picture alone when the read fails.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "effects/effect_type.h"
#include "engine/decode_follow.h"
#include "engine/effect_setup.h"
#include "engine/image_engine.h"
#include "settings/app_settings.h"
#include "tests/support/test_files.h"
#include "tests/support/test_pictures.h"

namespace {

class DecodeFollow : public testing::Test {
protected:
    void SetUp() override { m_saved = AppSettings; }
    void TearDown() override { AppSettings = m_saved; }

    TempDir m_dir;
    AppSettingsRecord m_saved;
};

void HoldBack()
{
    std::this_thread::sleep_for(std::chrono::microseconds(200));
}

}  // namespace

TEST_F(DecodeFollow, LeavesThePicturesAndTheLastPixelAsALoadAndAPass)
{
    const std::string strPhoto = m_dir.Path("photo.jpg");
    ASSERT_TRUE(WriteTestJpeg(strPhoto, 71, 333));
    const int saturation[] = {-75, 40, -30};
    const int pencil[] = {25, 60};
    const int sharp[] = {80};
    struct Case {
        int nType;
        const int* pValues;
    };
    for (const Case& c : {Case{EFFECT_SATURATION, saturation}, Case{EFFECT_PENCIL, pencil}, Case{EFFECT_SHARP, sharp}}) {
        SCOPED_TRACE(c.nType);
        CImageEngine whole;
        ApplyEffectValues(whole, c.nType, c.pValues);
        ASSERT_TRUE(whole.LoadJpeg(strPhoto, 1));
        whole.Process();

        CImageEngine followed;
        ApplyEffectValues(followed, c.nType, c.pValues);
        ASSERT_EQ(DecodeFollowingEffect(followed, [&] { return followed.LoadJpeg(strPhoto, 1); }, nullptr, HoldBack),
                  FollowedDecode::Processed);
        EXPECT_TRUE(SameBytes(*whole.m_pSource->GetDib(), *followed.m_pSource->GetDib()));
        EXPECT_TRUE(SameBytes(*whole.m_pWork->GetDib(), *followed.m_pWork->GetDib()));
        EXPECT_EQ(followed.m_nHue, whole.m_nHue);
        EXPECT_EQ(followed.m_nSat, whole.m_nSat);
        EXPECT_EQ(followed.m_nVal, whole.m_nVal);
        EXPECT_EQ(followed.m_nWidth, 71);
        EXPECT_EQ(followed.m_nHeight, 333);
    }
}

TEST_F(DecodeFollow, AFailedReadKeepsTheEarlierResultAndAWholePictureEffectIsLeftToProcess)
{
    const std::string strPhoto = m_dir.Path("photo.jpg");
    ASSERT_TRUE(WriteTestJpeg(strPhoto, 40, 90));
    CImageEngine engine;
    const int sharp[] = {50};
    ApplyEffectValues(engine, EFFECT_SHARP, sharp);
    ASSERT_EQ(DecodeFollowingEffect(engine, [&] { return engine.LoadJpeg(strPhoto, 1); }), FollowedDecode::Processed);
    const DibImage* pEarlier = engine.m_pWork->GetDib();

    // Refused at once, and failing only once the picture exists (and the effect may follow).
    WriteFileBytes(m_dir.Path("junk.jpg"), "no picture here");
    for (const std::string& strBad : {m_dir.Path("junk.jpg"), std::string(LUMETTO_TEST_DATA) + "/fails_while_decoding.jpg"}) {
        SCOPED_TRACE(strBad);
        EXPECT_EQ(DecodeFollowingEffect(engine, [&] { return engine.LoadJpeg(strBad, 1); }), FollowedDecode::Failed);
        EXPECT_EQ(engine.m_pWork->GetDib(), pEarlier);
        EXPECT_TRUE(engine.m_pSource->IsEmpty());
    }

    const int auto_[] = {0};
    ApplyEffectValues(engine, EFFECT_AUTO, auto_);
    EXPECT_EQ(DecodeFollowingEffect(engine, [&] { return engine.LoadJpeg(strPhoto, 1); }), FollowedDecode::Decoded);
    EXPECT_EQ(engine.m_pWork->GetDib(), pEarlier);
    EXPECT_FALSE(engine.m_pSource->IsEmpty());
}

// Whatever goes wrong on one of the threads comes back to the caller as the exception it
// was, after every thread is joined, with the earlier result kept and the engine unhooked.
TEST_F(DecodeFollow, AnExceptionOnAnyThreadReachesTheCaller)
{
    const std::string strPhoto = m_dir.Path("photo.jpg");
    ASSERT_TRUE(WriteTestJpeg(strPhoto, 40, 300));
    CImageEngine engine;
    const int sharp[] = {50};
    ApplyEffectValues(engine, EFFECT_SHARP, sharp);
    ASSERT_EQ(DecodeFollowingEffect(engine, [&] { return engine.LoadJpeg(strPhoto, 1); }), FollowedDecode::Processed);
    const DibImage* pEarlier = engine.m_pWork->GetDib();

    // Thrown by the read once the picture exists (metadata, say), and by the encoder.
    auto throwingRead = [&] {
        engine.LoadJpeg(strPhoto, 1);
        throw std::bad_alloc();
        return true;
    };
    EXPECT_THROW(DecodeFollowingEffect(engine, throwingRead), std::bad_alloc);
    EXPECT_EQ(engine.m_pWork->GetDib(), pEarlier);
    const ResultReader throwingReader = [](const DibImage&, const PhotoMetadata&, const ResultRows& rows) {
        rows(10);
        throw std::runtime_error("encoder out of memory");
    };
    EXPECT_THROW(DecodeFollowingEffect(engine, [&] { return engine.LoadJpeg(strPhoto, 1); }, throwingReader),
                 std::runtime_error);
    EXPECT_FALSE(engine.m_follower.onRows);
}

// A decode that says it is done with fewer rows than its picture has ends the follower
// (the caller then processes the picture whole) instead of leaving it waiting.
TEST_F(DecodeFollow, ADecodeEndingShortOfItsRowsEndsTheFollower)
{
    CImageEngine engine;
    const int sharp[] = {50};
    ApplyEffectValues(engine, EFFECT_SHARP, sharp);
    auto shortRead = [&] {
        auto pDib = DibImage::Create(50, 400);
        engine.m_follower.onStart(pDib.get(), PhotoMetadata());
        engine.m_follower.onRows(100);
        engine.m_follower.onEnd(true);
        engine.AttachSource(std::move(pDib));
        return true;
    };
    EXPECT_EQ(DecodeFollowingEffect(engine, shortRead), FollowedDecode::Decoded);
}
