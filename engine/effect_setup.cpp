#include "engine/effect_setup.h"

#include <algorithm>

#include "engine/image_engine.h"

void ApplyEffectValues(CImageEngine& engine, int nType, const int* pValues)
{
    engine.m_nType = nType;
    const EffectParams* pEffect = FindEffectParams(nType);
    if (!pEffect)
        return;
    // A row the effect does not show passes 0, which SetParams ignores for that effect.
    int nRows[3] = {};
    for (size_t i = 0; i < pEffect->params.size(); ++i) {
        const EffectParam& param = pEffect->params[i];
        if (param.nSlot != SLOT_KIND)
            nRows[param.nSlot] = pValues[i];
    }
    engine.SetParams(nRows[0], nRows[1], nRows[2]);
    // Taken after SetParams: it refuses a negative hue, which the pass still takes.
    std::copy_n(pValues, pEffect->params.size(), engine.EffectValues(nType));
}

void RunEffectStep(CImageEngine& engine, const EffectStep& step)
{
    ApplyEffectValues(engine, step.nType, step.nValues);
    const std::optional<unsigned> fixedSeed = engine.m_random.FixedSeed();
    if (step.seed) {
        engine.m_random.Seed(*step.seed);
        engine.m_random.FixSeed(step.seed);
    }
    engine.Process();
    engine.m_random.FixSeed(fixedSeed);
}

EffectStep CurrentEffectStep(const CImageEngine& engine)
{
    EffectStep step;
    step.nType = engine.m_nType;
    if (const EffectParams* pEffect = FindEffectParams(engine.m_nType))
        std::copy_n(engine.EffectValues(engine.m_nType), pEffect->params.size(), step.nValues);
    return step;
}
