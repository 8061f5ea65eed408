/*
 * Copies one step's values into the engine and, for effects that have settings, into the shared
 * AppSettings too, so each call overwrites what the step before left there.
 */
#include "batch/effect_step.h"

#include "effects/effect_type.h"
#include "engine/image_engine.h"
#include "settings/app_settings.h"

void ApplyEffectStep(CImageEngine& engine, const EffectStep& step)
{
    // What each index means depends on the step's type.
    const int* v = step.nValues;
    engine.m_nType = step.nType;
    switch (step.nType) {
    case EFFECT_SHARP:
        AppSettings.Sharp = v[0];
        engine.SetParams(v[0], 50, 50);
        break;
    case EFFECT_PENCIL:
        AppSettings.Edge = v[0];
        AppSettings.Depth = v[1];
        engine.SetParams(v[0], v[1], 50);
        break;
    case EFFECT_SATURATION:
        // The slider releases store all three, a negative hue included, which
        // SetParams alone would refuse.
        engine.SetParams(v[0], v[1], v[2]);
        AppSettings.Hue = v[0];
        AppSettings.Saturation = v[1];
        AppSettings.Value = v[2];
        break;
    // SetParams is not called here: the frame kind is the only value passed on.
    case EFFECT_FRAME:
        AppSettings.FrameMode = v[0];
        engine.m_nFrameKind = v[0];
        break;
    case EFFECT_GLASS:
        AppSettings.MosaicMode = v[0];
        AppSettings.MosaicRate = v[1];
        engine.m_nGlassKind = v[0];
        // The rate goes in as the third parameter, and again as the glass depth below.
        engine.SetParams(50, 50, v[1]);
        engine.m_nGlassDepth = v[1];
        break;
    // The step's values are not read and AppSettings stays as it was.
    default:
        engine.SetParams(50, 50, 50);
        break;
    }
}
