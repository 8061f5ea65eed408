#include "engine/effect_setup.h"

#include "engine/image_engine.h"
#include "engine/random.h"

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

// The values SetParams keeps in members of its own.
constexpr EngineMember kParamsMembers[] = {
    {&AppSettingsRecord::Edge, &CImageEngine::m_nEdge},
    {&AppSettingsRecord::Depth, &CImageEngine::m_nDensity},
};

// Frame kinds that scatter dots or vary their strength by chance.
constexpr int kRandomFrameKinds[] = {6, 7};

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

int EffectValueInEngine(const CImageEngine& engine, const EffectParam& param)
{
    for (const auto& members : {std::span<const EngineMember>(kEngineMembers), std::span<const EngineMember>(kParamsMembers)})
        for (const EngineMember& member : members)
            if (member.pStored == param.pStored)
                return engine.*member.pMember;
    // The rest reach the pass through the settings (the sharp kernel is made from it).
    return AppSettings.*param.pStored;
}

bool EffectDrawsRandom(int nType, const int* pValues)
{
    if (nType == EFFECT_GLASS)
        return true;
    if (nType != EFFECT_FRAME)
        return false;
    for (int nKind : kRandomFrameKinds)
        if (pValues[0] == nKind)
            return true;
    return false;
}

std::string FormatEffectSpec(int nType, const int* pValues)
{
    const EffectParams* pEffect = FindEffectParams(nType);
    if (!pEffect)
        return {};
    std::string strSpec = pEffect->pszBatchName;
    for (size_t i = 0; i < pEffect->params.size(); ++i) {
        strSpec += i == 0 ? ':' : ',';
        strSpec += std::to_string(pValues[i]);
    }
    return strSpec;
}

void RunEffectStep(CImageEngine& engine, const EffectStep& step, std::optional<unsigned> nFixedSeed)
{
    ApplyEffectValues(engine, step.nType, step.nValues);
    if (step.seed) {
        RandomSeed(*step.seed);
        RandomFixSeed(step.seed);
    }
    engine.Process();
    if (step.seed)
        RandomFixSeed(nFixedSeed);
}
