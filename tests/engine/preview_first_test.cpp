// The preview made band by band from the source is the reduction of the full result, for
// every effect and kind, at fitted and fixed scales, and the working picture made behind it
// is the whole pass's.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "effects/effect_table.h"
#include "engine/effect_setup.h"
#include "engine/image_engine.h"
#include "engine/preview_first.h"
#include "picture/dib_image.h"
#include "tests/support/test_pictures.h"

namespace {

struct SpanCase {
    const char* pszName;
    bool bFitted;
    int nOutWidth, nOutHeight;
    int nFirstX = 0, nFirstY = 0, nNum = 1, nDen = 1;
};

// Fitted small, one to one and enlarged; regions at 100 % (below the top, at the bottom and
// the right edge), at 200 % and at a third.
const SpanCase kSpans[] = {
    {"fit small", true, 50, 87},         {"fit whole", true, 173, 301},     {"fit enlarged", true, 346, 500},
    {"100 % region", false, 60, 90, 10, 150}, {"200 % region", false, 40, 40, 100, 0, 2, 1},
    {"a third", false, 58, 101, 0, 0, 1, 3},  {"100 % bottom edge", false, 173, 80, 0, 221},
    {"100 % right edge", false, 53, 50, 120, 40},
};

// Every effect with every kind (or its default values), as the panel would set them.
std::vector<EffectStep> EveryEffect()
{
    std::vector<EffectStep> steps;
    for (int nType = EFFECT_SHARP; nType < EFFECT_TYPE_END; ++nType) {
        const EffectParams* pEffect = FindEffectParams(nType);
        EffectStep step;
        step.nType = nType;
        for (size_t i = 0; i < pEffect->params.size(); ++i)
            step.nValues[i] = pEffect->params[i].nDefault;
        if (pEffect->kinds.empty()) {
            steps.push_back(step);
            continue;
        }
        const int nKind = EffectParamIndex(nType, SLOT_KIND);
        for (int k = 0; k < int(pEffect->kinds.size()); ++k) {
            step.nValues[nKind] = k;
            steps.push_back(step);
        }
    }
    EffectStep saturation;  // a negative hue and a value change as well
    saturation.nType = EFFECT_SATURATION;
    saturation.nValues[0] = -75;
    saturation.nValues[1] = 40;
    saturation.nValues[2] = -30;
    steps.push_back(saturation);
    return steps;
}

}  // namespace

TEST(PreviewFirst, IsTheReductionOfTheFullResult)
{
    for (const EffectStep& step : EveryEffect()) {
        SCOPED_TRACE(testing::Message() << "effect " << step.nType << " values " << step.nValues[0] << ","
                                        << step.nValues[1] << "," << step.nValues[2]);
        CImageEngine whole(7u);
        whole.AttachSource(RandomPicture(173, 301, 11u));
        ApplyEffectValues(whole, step.nType, step.nValues);
        whole.Process();
        const DibImage& result = *whole.m_pWork->GetDib();
        for (const SpanCase& c : kSpans) {
            SCOPED_TRACE(c.pszName);
            // Each from a fresh engine: a pass takes draws that the next one would not repeat.
            CImageEngine first(7u);
            first.AttachSource(RandomPicture(173, 301, 11u));
            ApplyEffectValues(first, step.nType, step.nValues);
            ASSERT_TRUE(CanProcessIntoPreview(first));
            const PreviewSpans spans =
                c.bFitted ? FittedSpans(173, 301, c.nOutWidth, c.nOutHeight)
                          : ScaledSpans(173, 301, c.nFirstX, c.nFirstY, c.nNum, c.nDen, c.nOutWidth, c.nOutHeight);
            const size_t nStride = size_t(c.nOutWidth) * 4 + 8;  // a wider surface: nothing past the row
            std::vector<uint8_t> expected(nStride * size_t(c.nOutHeight), 0x5A);
            std::vector<uint8_t> banded = expected;
            ReducePreview(result.Bits(), result.Width(), result.Height(), spans, expected.data(), nStride);
            ASSERT_TRUE(ProcessIntoPreview(first, spans, banded.data(), nStride));
            EXPECT_TRUE(expected == banded) << "the banded preview differs";
            // The engine as a whole pass leaves it: the size, the last pixel's values, where the
            // draws stand, the glass table and its seed.
            EXPECT_EQ(first.m_nWidth, 173);
            EXPECT_EQ(first.m_nHeight, 301);
            EXPECT_EQ(first.m_nHue, whole.m_nHue);
            EXPECT_EQ(first.m_nSat, whole.m_nSat);
            EXPECT_EQ(first.m_nVal, whole.m_nVal);
            EXPECT_EQ(first.m_random.State(), whole.m_random.State());
            EXPECT_EQ(first.m_nGlassSeed, whole.m_nGlassSeed);
            EXPECT_TRUE(std::equal(first.m_pRandom.get(), first.m_pRandom.get() + fx::kRandomTableSize,
                                   whole.m_pRandom.get()));
        }
    }
}

// A kind that is no list index leaves the picture black: nothing to make first.
TEST(PreviewFirst, LeavesAnEffectWithNothingToWriteToAPass)
{
    for (const int nType : {EFFECT_FRAME, EFFECT_GLASS}) {
        CImageEngine engine(7u);
        engine.AttachSource(RandomPicture(20, 20, 3u));
        engine.m_nType = nType;
        engine.EffectValues(nType)[EffectParamIndex(nType, SLOT_KIND)] = 9;
        EXPECT_FALSE(CanProcessIntoPreview(engine));
        std::vector<uint8_t> out(20 * 4 * 20, 0x5A);
        EXPECT_FALSE(ProcessIntoPreview(engine, FittedSpans(20, 20, 20, 20), out.data(), 20 * 4));
        EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 0x5A));
    }
}

namespace {

enum class Route { AtOnce, Helper, HelperThenNewValues, HelperStoppedByANewPass, HelperThenCarryOver };

struct RouteCase {
    const char* pszName;
    Route route;
};

const RouteCase kRoutes[] = {
    {"made when asked", Route::AtOnce},
    {"made by the helper", Route::Helper},
    {"values changed while the helper works", Route::HelperThenNewValues},
    {"a newer pass stops the helper", Route::HelperStoppedByANewPass},
    {"carried over", Route::HelperThenCarryOver},
};

// Values of the same effect that give another result.
EffectStep OtherValues(EffectStep step)
{
    const EffectParams* pEffect = FindEffectParams(step.nType);
    for (size_t i = 0; i < pEffect->params.size(); ++i)
        step.nValues[i] = step.nValues[i] != pEffect->params[i].nMin ? pEffect->params[i].nMin : pEffect->params[i].nMax;
    return step;
}

}  // namespace

// The working picture that follows a preview made first is the whole pass's, byte for byte,
// however it is made: at once, on the helper while the engine takes new values, or again after
// a newer pass stopped the helper. A picture of several bands, after a pass that wrote its border.
TEST(WorkBehind, IsTheWholePassResult)
{
    const PreviewSpans spans = FittedSpans(203, 700, 40, 137);
    std::vector<uint8_t> preview(size_t(40) * 4 * 137);
    for (const EffectStep& step : EveryEffect()) {
        for (const RouteCase& c : kRoutes) {
            SCOPED_TRACE(testing::Message() << "effect " << step.nType << ", " << c.pszName);
            const EffectStep expectedStep = c.route == Route::HelperStoppedByANewPass ? OtherValues(step) : step;
            CImageEngine whole(7u);
            whole.AttachSource(RandomPicture(203, 700, 5u));
            ApplyEffectValues(whole, expectedStep.nType, expectedStep.nValues);
            whole.Process();

            CImageEngine behind(7u);
            behind.AttachSource(RandomPicture(203, 700, 5u));
            behind.m_nType = EFFECT_FRAME;  // every pixel written, the border white
            behind.Process();
            ApplyEffectValues(behind, step.nType, step.nValues);
            ASSERT_TRUE(ProcessIntoPreview(behind, spans, preview.data(), size_t(40) * 4));
            if (c.route != Route::AtOnce)
                behind.StartWorkBehind();
            if (c.route == Route::HelperThenNewValues) {
                const EffectStep other = OtherValues(step);
                ApplyEffectValues(behind, other.nType, other.nValues);
            }
            if (c.route == Route::HelperStoppedByANewPass) {
                ApplyEffectValues(behind, expectedStep.nType, expectedStep.nValues);
                ASSERT_TRUE(ProcessIntoPreview(behind, spans, preview.data(), size_t(40) * 4));
            }
            const DibImage* pResult;
            if (c.route == Route::HelperThenCarryOver) {
                behind.CarryOver();
                pResult = behind.m_pSource->GetDib();
            } else {
                behind.CompleteWorkBehind();
                pResult = behind.m_pWork->GetDib();
            }
            ASSERT_NE(pResult, nullptr);
            EXPECT_TRUE(SamePixels(*pResult, *whole.m_pWork->GetDib()));
        }
    }
}
