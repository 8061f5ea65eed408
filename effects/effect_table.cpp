/*
 * Builds one table of pointers to the effect descriptors and answers lookups by effect number,
 * slot or stored key. The list header is expanded once to declare the descriptors and once to take
 * their addresses, so table order follows the numbering. FindEffectParams does the range check
 * that the other lookups by number rely on.
 */
#include "effects/effect_table.h"

#include <cstring>
#include <iterator>

#define LUMETTO_EFFECT(NAME, descriptor) extern const EffectParams descriptor;
#include "effects/effect_list.h"
#undef LUMETTO_EFFECT

namespace {

constexpr const EffectParams* kTable[] = {
#define LUMETTO_EFFECT(NAME, descriptor) &descriptor,
#include "effects/effect_list.h"
#undef LUMETTO_EFFECT
};
// Number n sits at index n - 1, because 0 names no effect.
static_assert(std::size(kTable) == EFFECT_TYPE_END - 1);

}  // namespace

const EffectTable kEffectParams{kTable};

const EffectParams* FindEffectParams(int nType)
{
    return nType > EFFECT_NONE && nType < EFFECT_TYPE_END ? kTable[nType - 1] : nullptr;
}

int EffectParamIndex(int nType, EffectSlot nSlot)
{
    if (const EffectParams* pEffect = FindEffectParams(nType))
        for (size_t i = 0; i < pEffect->params.size(); ++i)
            if (pEffect->params[i].nSlot == nSlot)
                return static_cast<int>(i);
    // Reached both for an unknown effect and for a slot it does not use.
    return -1;
}

const EffectParam* FindEffectParam(int nType, EffectSlot nSlot)
{
    const int nIndex = EffectParamIndex(nType, nSlot);
    // An index of 0 or more proves the effect exists, so the second lookup cannot be null.
    return nIndex < 0 ? nullptr : &FindEffectParams(nType)->params[nIndex];
}

bool EffectDrawsRandom(int nType, const int* pValues)
{
    const EffectParams* pEffect = FindEffectParams(nType);
    return pEffect && pEffect->pDrawsRandom && pEffect->pDrawsRandom(pValues);
}

int EffectDefault(const char* pszStoredKey)
{
    // The first match in table order wins if a key occurs twice.
    for (const EffectParams& effect : kEffectParams)
        for (const EffectParam& param : effect.params)
            if (param.pszStoredKey && std::strcmp(param.pszStoredKey, pszStoredKey) == 0)
                return param.nDefault;
    return 0;
}

std::string FormatEffectSpec(int nType, const int* pValues)
{
    const EffectParams* pEffect = FindEffectParams(nType);
    if (!pEffect)
        return {};
    std::string strSpec = pEffect->pszBatchName;
    // pValues must hold as many values as the effect has params; with none it is not read and the
    // bare name is returned.
    for (size_t i = 0; i < pEffect->params.size(); ++i) {
        strSpec += i == 0 ? ':' : ',';
        strSpec += std::to_string(pValues[i]);
    }
    return strSpec;
}
