// The effect following the decode leaves the engine exactly as a load and a whole pass do,
// and leaves the working picture alone when the read fails.
#include <gtest/gtest.h>

#include <chrono>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "effects/effect_type.h"
#include "engine/decode_follow.h"
#include "engine/effect_setup.h"
#include "engine/image_engine.h"
#include "engine/preview_reduce.h"
#include "settings/app_settings.h"
#include "tests/support/photo_files.h"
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

namespace {

struct PreviewOut {
    PreviewSpans spans;
    std::vector<uint8_t> bytes;
    size_t nStride = 0;
};

// A destination fitted into nOutWidth × nOutHeight, its rows wider than the preview so that a
// write past a row shows.
PreviewDestinationFor FittedInto(PreviewOut& out, int nOutWidth, int nOutHeight)
{
    return [&out, nOutWidth, nOutHeight](int nWidth, int nHeight) {
        out.spans = FittedSpans(nWidth, nHeight, nOutWidth, nOutHeight);
        out.nStride = size_t(nOutWidth) * 4 + 8;
        out.bytes.assign(out.nStride * size_t(nOutHeight), 0x5A);
        return PreviewDestination{&out.spans, out.bytes.data(), out.nStride};
    };
}

}  // namespace

// The preview made close behind the decoder is the reduction of a whole pass over the loaded
// photo, and the engine ends as a load and the preview made first leave it: the same source,
// the last pixel's values, and the whole pass's working picture once asked for.
TEST_F(DecodeFollow, ThePreviewBehindTheDecodeIsTheWholePassReduced)
{
    const std::string strPhoto = m_dir.Path("photo.jpg");
    ASSERT_TRUE(WriteTestJpeg(strPhoto, 71, 333));
    const int saturation[] = {-75, 40, -30};
    const int pencil[] = {25, 60};
    const int sharp[] = {80};
    const int soft[] = {0};
    struct Case {
        int nType;
        const int* pValues;
        int nOutWidth, nOutHeight;
    };
    for (const Case& c : {Case{EFFECT_SATURATION, saturation, 30, 140}, Case{EFFECT_PENCIL, pencil, 71, 333},
                          Case{EFFECT_SHARP, sharp, 20, 94}, Case{EFFECT_SOFT, soft, 142, 666}}) {
        SCOPED_TRACE(c.nType);
        CImageEngine whole;
        ApplyEffectValues(whole, c.nType, c.pValues);
        ASSERT_TRUE(whole.LoadJpeg(strPhoto, 1));
        whole.Process();
        const DibImage& result = *whole.m_pWork->GetDib();
        PreviewOut expected;
        FittedInto(expected, c.nOutWidth, c.nOutHeight)(71, 333);
        ReducePreview(result.Bits(), 71, 333, expected.spans, expected.bytes.data(), expected.nStride);

        CImageEngine followed;
        ApplyEffectValues(followed, c.nType, c.pValues);
        PreviewOut made;
        ASSERT_EQ(DecodeFollowingIntoPreview(followed, [&] { return followed.LoadJpeg(strPhoto, 1); },
                                             FittedInto(made, c.nOutWidth, c.nOutHeight), HoldBack),
                  FollowedDecode::Processed);
        EXPECT_TRUE(made.bytes == expected.bytes) << "the preview differs";
        EXPECT_TRUE(SameBytes(*whole.m_pSource->GetDib(), *followed.m_pSource->GetDib()));
        EXPECT_EQ(followed.m_nHue, whole.m_nHue);
        EXPECT_EQ(followed.m_nSat, whole.m_nSat);
        EXPECT_EQ(followed.m_nVal, whole.m_nVal);
        EXPECT_EQ(followed.m_nWidth, 71);
        EXPECT_EQ(followed.m_nHeight, 333);
        followed.CompleteWorkBehind();
        EXPECT_TRUE(SameBytes(result, *followed.m_pWork->GetDib()));
        EXPECT_FALSE(followed.m_follower.onRows);
    }
}

// What the preview cannot follow is left to the caller after the read (an effect that needs
// the whole picture, a photo turned upright first); a failed read fails, the earlier working
// picture kept.
TEST_F(DecodeFollow, ThePreviewBehindTheDecodeLeavesTheRestToTheCaller)
{
    const std::string strPhoto = m_dir.Path("photo.jpg");
    ASSERT_TRUE(WriteTestJpeg(strPhoto, 40, 90));
    CImageEngine engine;
    const int sharp[] = {50};
    ApplyEffectValues(engine, EFFECT_SHARP, sharp);
    engine.LoadJpeg(strPhoto, 1);
    engine.Process();
    const DibImage* pEarlier = engine.m_pWork->GetDib();
    PreviewOut out;
    WriteFileBytes(m_dir.Path("junk.jpg"), "no picture here");
    // The decode that fails midway frees its picture whenever it fails, also while the
    // preview is still being set up: read many times, so that a sanitizer build meets that.
    const std::string strFails = std::string(LUMETTO_TEST_DATA) + "/fails_while_decoding.jpg";
    std::vector<std::string> bad = {m_dir.Path("junk.jpg")};
    bad.insert(bad.end(), 30, strFails);
    for (const std::string& strBad : bad) {
        SCOPED_TRACE(strBad);
        EXPECT_EQ(DecodeFollowingIntoPreview(engine, [&] { return engine.LoadJpeg(strBad, 1); }, FittedInto(out, 20, 45)),
                  FollowedDecode::Failed);
        EXPECT_EQ(engine.m_pWork->GetDib(), pEarlier);
        EXPECT_TRUE(engine.m_pSource->IsEmpty());
    }
    const int auto_[] = {0};
    ApplyEffectValues(engine, EFFECT_AUTO, auto_);
    EXPECT_EQ(DecodeFollowingIntoPreview(engine, [&] { return engine.LoadJpeg(strPhoto, 1); }, FittedInto(out, 20, 45)),
              FollowedDecode::Decoded);
    EXPECT_FALSE(engine.m_pSource->IsEmpty());

    ApplyEffectValues(engine, EFFECT_SHARP, sharp);
    const std::string strTurned = m_dir.Path("turned.jpg");
    PhotoParts parts;
    parts.strExif = PhoneExif(false, 6, 40, 90);
    WritePhotoJpeg(strTurned, 40, 90, [](int x, int y) { return Rgb{uint8_t(x * 6), uint8_t(y * 2), 90}; }, parts);
    EXPECT_EQ(DecodeFollowingIntoPreview(engine, [&] { return engine.LoadJpeg(strTurned, 1); }, FittedInto(out, 20, 45)),
              FollowedDecode::Decoded);
    EXPECT_EQ(engine.m_pSource->GetDib()->Width(), 90);
}
