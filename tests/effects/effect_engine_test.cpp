// The effects as the engine runs them: parameters through SetParams, pictures through Process.
#include <gtest/gtest.h>

#include <cstring>

#include "effects/effect_type.h"
#include "engine/image_engine.h"
#include "settings/app_settings.h"
#include "tests/support/test_pictures.h"

namespace {

// Tests drive the engine through its members: give a source, set the type and parameters, call
// Process, then read the working picture.
class EngineEffects : public testing::Test {
protected:
    void GiveSource(std::unique_ptr<DibImage> pDib) { m_engine.AttachSource(std::move(pDib)); }
    // Refers to the engine's own picture, so a later Process changes what the caller sees.
    const DibImage& Work() { return *m_engine.m_pWork->GetDib(); }
    Bgr WorkPixel(int x, int i) { return PixelAt(Work(), x, i); }

    // AppSettings is global and one test writes to it; TearDown puts it back even after a failed
    // assertion.
    void SetUp() override { m_saved = AppSettings; }
    void TearDown() override { AppSettings = m_saved; }

    CImageEngine m_engine;
    AppSettingsRecord m_saved;
};

TEST_F(EngineEffects, SharpFollowsSetParamsAndLeavesTheBorderBlack)
{
    // All neighbours are 100, so an inner pixel shows the kernel's total gain: 150 is 1.5 times,
    // 80 is 0.8 times.
    GiveSource(UniformPicture(10, 10, {100, 100, 100}));
    m_engine.m_nType = EFFECT_SHARP;
    EXPECT_EQ(m_engine.Process(), 0);  // initial kernel: depth 100
    EXPECT_EQ(WorkPixel(5, 5), (Bgr{150, 150, 150}));
    EXPECT_EQ(m_engine.SetParams(0, 80, 80), 1);
    m_engine.Process();
    for (int i = 0; i < 10; ++i)
        for (int x = 0; x < 10; ++x) {
            // Border pixels lack a full 3 x 3 neighbourhood.
            const bool bBorder = i == 0 || i == 9 || x == 0 || x == 9;
            ASSERT_EQ(WorkPixel(x, i), (bBorder ? Bgr{0, 0, 0} : Bgr{80, 80, 80})) << x << ", " << i;
        }
    // In a 2 x 2 picture every pixel is border, so nothing but black may remain.
    GiveSource(UniformPicture(2, 2, {100, 100, 100}));
    m_engine.Process();
    for (int i = 0; i < 2; ++i)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(WorkPixel(x, i), (Bgr{0, 0, 0}));
}

TEST_F(EngineEffects, SoftTwiceGivesTheSamePicture)
{
    std::mt19937 rng(3);
    GiveSource(RandomPicture(13, 9, rng));
    m_engine.m_nType = EFFECT_SOFT;
    EXPECT_EQ(m_engine.SetParams(50, 50, 50), 1);
    m_engine.Process();
    // Copied, because the second pass writes to the same working picture.
    const std::vector<uint8_t> first(Work().Bits(), Work().Bits() + Work().SizeBytes());
    m_engine.Process();
    EXPECT_EQ(std::vector<uint8_t>(Work().Bits(), Work().Bits() + Work().SizeBytes()), first);
    // Compared exactly, so any rescaling of the weight by SetParams or a pass would show.
    EXPECT_EQ(m_engine.m_kernelSoft[0], 0.11);
}

TEST_F(EngineEffects, SaturationTakesItsSettingsAndKeepsTheLastPixel)
{
    m_engine.m_pStoredSettings = &AppSettings;
    m_engine.m_nType = EFFECT_SATURATION;
    AppSettings.Hue = 5;
    AppSettings.Saturation = 6;
    AppSettings.Value = 7;
    // The negative hue gets the whole set refused: 0 comes back and no setting changes. The same
    // saturation and value pass below with hue 0.
    EXPECT_EQ(m_engine.SetParams(-30, 40, 10), 0);
    EXPECT_EQ(AppSettings.Hue, 5);
    EXPECT_EQ(AppSettings.Saturation, 6);
    EXPECT_EQ(AppSettings.Value, 7);
    EXPECT_EQ(m_engine.SetParams(30, -40, -10), 1);
    EXPECT_EQ(AppSettings.Hue, 30);
    EXPECT_EQ(AppSettings.Saturation, -40);
    EXPECT_EQ(AppSettings.Value, -10);

    EXPECT_EQ(m_engine.SetParams(0, 40, 10), 1);
    GiveSource(UniformPicture(4, 3, {50, 100, 200}));
    m_engine.Process();
    // Saturation reaches 255, so blue, the smallest channel, drops to 0. Hue 14 of 255 lies 14 × 6
    // / 255 = 0.329 of the way from red to yellow, and green becomes 220 × 0.329 = 72.
    EXPECT_EQ(WorkPixel(0, 0), (Bgr{0, 72, 220}));
    EXPECT_EQ(WorkPixel(3, 2), (Bgr{0, 72, 220}));
    EXPECT_EQ(m_engine.m_nHue, 14);
    EXPECT_EQ(m_engine.m_nSat, 255);
    EXPECT_EQ(m_engine.m_nVal, 220);
}

TEST_F(EngineEffects, PencilAndAutoRunFromTheirTypes)
{
    // A uniform picture has no edges, so the second parameter alone decides here: 0 gives white,
    // 50 gives black.
    GiveSource(UniformPicture(4, 4, {40, 40, 40}));
    m_engine.m_nType = EFFECT_PENCIL;
    EXPECT_EQ(m_engine.SetParams(50, 0, 0), 1);
    m_engine.Process();
    EXPECT_EQ(WorkPixel(1, 1), (Bgr{255, 255, 255}));
    EXPECT_EQ(m_engine.SetParams(50, 50, 0), 1);
    m_engine.Process();
    EXPECT_EQ(WorkPixel(1, 1), (Bgr{0, 0, 0}));

    m_engine.m_nType = EFFECT_AUTO;
    EXPECT_EQ(m_engine.SetParams(50, 50, 50), 0);
    GiveSource(UniformPicture(3, 3, {0, 128, 255}));
    m_engine.Process();
    // Each channel is flat and has no span to stretch: green 128 ends at 0. Extremes shared by the
    // channels, 0 and 255, would have left it at 128.
    EXPECT_EQ(WorkPixel(1, 1), (Bgr{0, 0, 255}));
}

}  // namespace
