// The effect and the encoder running behind the decode write exactly the file that the
// steps one after another write, take the whole-picture way where they cannot follow, and
// end cleanly whichever side fails.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "batch/file_pipeline.h"
#include "batch/follow_decode.h"
#include "effects/effect_type.h"
#include "engine/bmp_io.h"
#include "engine/effect_setup.h"
#include "engine/image_engine.h"
#include "settings/app_settings.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

struct Step {
    int nType;
    int nValues[3];
};

// Every effect that can follow, with values away from the defaults.
const Step kFollowing[] = {
    {EFFECT_SHARP, {73, 0, 0}},
    {EFFECT_SOFT, {0, 0, 0}},
    {EFFECT_PENCIL, {35, 20, 0}},
    {EFFECT_SATURATION, {-40, 30, -20}},
};

Rgb Busy(int x, int y)
{
    return Rgb{uint8_t(x * 7 + y), uint8_t(y * 5 ^ x), uint8_t((x * y) >> 2)};
}

class FollowDecode : public testing::Test {
protected:
    void SetUp() override { m_saved = AppSettings; }
    void TearDown() override { AppSettings = m_saved; }

    // The file the steps one after another make: decode whole, effect, encode.
    std::string WholeWay(const std::string& strInput, const Step& step, int nReduce)
    {
        CImageEngine engine;
        engine.m_onJpegMessage = [](const std::string&) {};
        EXPECT_TRUE(engine.LoadJpeg(strInput, nReduce));
        RunEffectStep(engine, {step.nType, {step.nValues[0], step.nValues[1], step.nValues[2]}, std::nullopt});
        std::vector<uint8_t> bytes;
        EXPECT_EQ(engine.SaveJpegToMemory(&bytes, 70, engine.m_pWork.get()), 0);
        return std::string(bytes.begin(), bytes.end());
    }

    FollowResult Follow(const std::string& strInput, const Step& step, int nReduce, const std::string& strOutput,
                        std::vector<std::string>* pWarnings = nullptr)
    {
        CImageEngine engine;
        ApplyEffectValues(engine, step.nType, step.nValues);
        engine.m_onJpegMessage = [pWarnings](const std::string& strText) {
            if (pWarnings)
                pWarnings->push_back(strText);
        };
        // The decoder held back a little at every report, so the effect and the encoder wait
        // for rows again and again and would read any row before it is there.
        return DecodeEffectEncode(engine, strInput, nReduce, strOutput, 70, [](const std::string&) {},
                                  [] { std::this_thread::sleep_for(std::chrono::microseconds(300)); });
    }

    TempDir m_dir;
    AppSettingsRecord m_saved;
};

}  // namespace

TEST_F(FollowDecode, WritesTheBytesOfTheWholeWayForEveryEffectSizeAndReduction)
{
    struct Input {
        const char* pszName;
        int nWidth, nHeight;
        JpegKind kind;
    };
    // Tall odd sizes cross many steps of the follower; 3 rows leave one interior row; grey
    // files go through the row converter.
    const Input inputs[] = {
        {"tall.jpg", 45, 517, JpegKind::Baseline},
        {"wide.jpg", 301, 67, JpegKind::Progressive},
        {"three.jpg", 9, 3, JpegKind::Baseline},
        {"grey.jpg", 33, 129, JpegKind::Gray},
    };
    for (const Input& input : inputs) {
        const std::string strInput = m_dir.Path(input.pszName);
        ASSERT_TRUE(WriteTestJpeg(strInput, input.nWidth, input.nHeight, Busy, input.kind));
        for (const Step& step : kFollowing) {
            for (int nReduce : {1, 2}) {
                if (input.nHeight / nReduce < 3)
                    continue;
                SCOPED_TRACE(std::string(input.pszName) + " effect " + std::to_string(step.nType) + " 1/" +
                             std::to_string(nReduce));
                const std::string strOutput = m_dir.Path("out.jpg");
                const FollowResult result = Follow(strInput, step, nReduce, strOutput);
                ASSERT_EQ(result.status, FollowResult::Status::Written) << result.strError;
                EXPECT_TRUE(ReadFileBytes(strOutput) == WholeWay(strInput, step, nReduce));
            }
        }
    }
}

TEST_F(FollowDecode, KeepsTheMetadataAndLeavesTurnedOrNarrowPicturesToTheWholeWay)
{
    const Step sharp = kFollowing[0];
    struct Case {
        int nOrientation;
        int nWidth, nHeight;
        FollowResult::Status expected;
    };
    const Case cases[] = {
        {1, 40, 90, FollowResult::Status::Written},
        {6, 40, 90, FollowResult::Status::Decoded},  // must be turned upright first
        {1, 2, 90, FollowResult::Status::Decoded},   // no interior column
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("orientation " + std::to_string(c.nOrientation) + " width " + std::to_string(c.nWidth));
        PhotoParts parts;
        parts.strExif = PhoneExif(false, c.nOrientation, c.nWidth, c.nHeight);
        parts.strIcc = P3LikeProfile();
        parts.strXmp = XmpPacket(c.nOrientation, true);
        const std::string strInput = m_dir.Path("photo.jpg");
        WritePhotoJpeg(strInput, c.nWidth, c.nHeight, Busy, parts);
        const std::string strOutput = m_dir.Path("out.jpg");
        fs::remove(strOutput);
        const FollowResult result = Follow(strInput, sharp, 1, strOutput);
        ASSERT_EQ(result.status, c.expected) << result.strError;
        if (c.expected == FollowResult::Status::Written)
            EXPECT_TRUE(ReadFileBytes(strOutput) == WholeWay(strInput, sharp, 1));
        else
            EXPECT_FALSE(fs::exists(strOutput));
    }
}

TEST_F(FollowDecode, EndsCleanlyWhenEitherSideFails)
{
    const Step sharp = kFollowing[0];
    const std::string strPhoto = m_dir.Path("photo.jpg");
    ASSERT_TRUE(WriteTestJpeg(strPhoto, 64, 600, Busy));
    const std::string strPhotoBytes = ReadFileBytes(strPhoto);

    // Not a picture: the reader's reason, nothing written.
    WriteFileBytes(m_dir.Path("junk.jpg"), "not a picture at all");
    FollowResult result = Follow(m_dir.Path("junk.jpg"), sharp, 1, m_dir.Path("a.jpg"));
    EXPECT_EQ(result.status, FollowResult::Status::Failed);
    EXPECT_FALSE(result.bEncoder);
    EXPECT_FALSE(result.strError.empty());
    EXPECT_FALSE(fs::exists(m_dir.Path("a.jpg")));

    // Failing once the picture exists, the effect and the encoder following: the decoder's
    // reason, nobody waiting for the other, and nothing left behind by the file's run (the
    // output's owner removes what the encoder wrote).
    const std::string strFailing = std::string(LUMETTO_TEST_DATA) + "/fails_while_decoding.jpg";
    result = Follow(strFailing, sharp, 1, m_dir.Path("e.jpg"));
    EXPECT_EQ(result.status, FollowResult::Status::Failed);
    EXPECT_FALSE(result.bEncoder);
    EXPECT_FALSE(result.strError.empty());
    fs::create_directory(m_dir.Path("run"));
    BatchSettings settings;
    settings.steps.push_back({sharp.nType, {sharp.nValues[0], sharp.nValues[1], sharp.nValues[2]}, std::nullopt});
    PlannedFile planned;
    planned.strInput = strFailing;
    planned.strLabel = "failing.jpg";
    planned.strOutput = m_dir.Path("run/e.jpg");
    EXPECT_EQ(ProcessFile(settings, planned).status, FileOutcome::Status::Failed);
    EXPECT_TRUE(fs::is_empty(m_dir.Path("run")));

    // The output cannot be made: the encoder's failure, after the decode has ended.
    result = Follow(strPhoto, sharp, 1, m_dir.Path("no/such/folder/b.jpg"));
    EXPECT_EQ(result.status, FollowResult::Status::Failed);
    EXPECT_TRUE(result.bEncoder);

    // The encoder fails only at the end, when the effect is long done.
    const std::string strSmall = m_dir.Path("small.jpg");
    ASSERT_TRUE(WriteTestJpeg(strSmall, 9, 5, Busy));
    result = Follow(strSmall, sharp, 1, "/dev/full");
    EXPECT_EQ(result.status, FollowResult::Status::Failed);
    EXPECT_TRUE(result.bEncoder);

    // Cut short: the decoder warns and fills the rest, the follower still gets every row.
    const std::string strCut = m_dir.Path("cut.jpg");
    WriteFileBytes(strCut, strPhotoBytes.substr(0, strPhotoBytes.size() / 2));
    std::vector<std::string> warnings;
    result = Follow(strCut, sharp, 1, m_dir.Path("c.jpg"), &warnings);
    ASSERT_EQ(result.status, FollowResult::Status::Written) << result.strError;
    EXPECT_FALSE(warnings.empty());
    EXPECT_TRUE(ReadFileBytes(m_dir.Path("c.jpg")) == WholeWay(strCut, sharp, 1));

    // Another format: read whole, for the caller to go on with.
    CImageEngine engine;
    ASSERT_TRUE(engine.LoadJpeg(strPhoto, 1));
    const std::string strBmp = m_dir.Path("photo.bmp");
    std::string strError;
    ASSERT_TRUE(WriteBmp(strBmp, *engine.m_pSource->GetDib(), &strError));
    result = Follow(strBmp, sharp, 1, m_dir.Path("d.jpg"));
    EXPECT_EQ(result.status, FollowResult::Status::Decoded);
    EXPECT_FALSE(fs::exists(m_dir.Path("d.jpg")));
}
