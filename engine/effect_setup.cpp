#include "engine/effect_setup.h"

#include "engine/image_engine.h"

namespace {

struct EngineMember {
    int32_t AppSettingsRecord::*pStored;
    int CImageEngine::*pMember;
};

// The values Process reads from members rather than through SetParams.
constexpr EngineMember kEngineMembers[] = {
    {&AppSettingsRecord::FrameMode, &CImageEngine::m_nFrameKind},
    {&AppSettingsRecord::MosaicMode, &CImageEngine::m_nGlassKind},
    {&AppSettingsRecord::MosaicRate, &CImageEngine::m_nGlassDepth},
};

}  // namespace

void StoreEffectValue(CImageEngine& engine, const EffectParam& param, int nValue)
{
    AppSettings.*param.pStored = nValue;
    for (const EngineMember& member : kEngineMembers)
        if (member.pStored == param.pStored)
            engine.*member.pMember = nValue;
}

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
    // Stored after SetParams: it refuses a negative hue, which the setting keeps.
    for (size_t i = 0; i < pEffect->params.size(); ++i)
        StoreEffectValue(engine, pEffect->params[i], pValues[i]);
}
