#include "settings/effect_params.h"

int EffectDefault(StoredField pStored)
{
    for (const EffectStoredFields& stored : kEffectStoredFields)
        for (size_t i = 0; i < kMaxEffectParams; ++i)
            if (stored.fields[i] == pStored)
                if (const EffectParams* pEffect = FindEffectParams(stored.nType); pEffect && i < pEffect->params.size())
                    return pEffect->params[i].nDefault;
    return 0;
}
