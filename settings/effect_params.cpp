/*
 * Finds the place of an effect's value in a given record: a fixed field when the key has one,
 * otherwise a map entry made when first asked for.
 */
#include "settings/effect_params.h"

#include "settings/settings_store.h"

int32_t* StoredEffectValue(AppSettingsRecord& record, int nType, size_t nIndex)
{
    const EffectParams* pEffect = FindEffectParams(nType);
    if (!pEffect || nIndex >= pEffect->params.size() || !pEffect->params[nIndex].pszStoredKey)
        return nullptr;
    const char* pszKey = pEffect->params[nIndex].pszStoredKey;
    if (const StoredIntField pField = FindStoredIntField(pszKey))
        return &(record.*pField);
    // An entry already there keeps its value; only a new one takes the default. Adding other keys
    // to a std::map does not move it, so the pointer stays good.
    return &record.ExtraEffectValues.try_emplace(pszKey, pEffect->params[nIndex].nDefault).first->second;
}
