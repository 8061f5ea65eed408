// Where each effect's values are stored between sessions, in the effect table's order; the
// stored settings' defaults are the table's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "effects/effect_table.h"
#include "settings/app_settings.h"

using StoredField = int32_t AppSettingsRecord::*;

struct EffectStoredFields {
    EffectType nType;
    StoredField fields[kMaxEffectParams];
};

inline constexpr EffectStoredFields kEffectStoredFields[] = {
    {EFFECT_SHARP, {&AppSettingsRecord::Sharp}},
    {EFFECT_PENCIL, {&AppSettingsRecord::Edge, &AppSettingsRecord::Depth}},
    {EFFECT_SATURATION, {&AppSettingsRecord::Hue, &AppSettingsRecord::Saturation, &AppSettingsRecord::Value}},
    {EFFECT_FRAME, {&AppSettingsRecord::FrameMode}},
    {EFFECT_GLASS, {&AppSettingsRecord::MosaicMode, &AppSettingsRecord::MosaicRate}},
};

// The field that stores the effect's value nIndex; null where there is none.
constexpr StoredField EffectStoredField(int nType, size_t nIndex)
{
    for (const EffectStoredFields& effect : kEffectStoredFields)
        if (effect.nType == nType && nIndex < kMaxEffectParams)
            return effect.fields[nIndex];
    return nullptr;
}

// The effect table's default for the value stored in the field.
int EffectDefault(StoredField pStored);
