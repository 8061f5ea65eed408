// Where each effect's values are kept between sessions: under the stored key its descriptor
// names. The keys of the 22 persisted values live in their AppSettingsRecord fields; the key
// of an effect added since lives in the record's ExtraEffectValues.
#pragma once

#include <cstddef>
#include <cstdint>

#include "effects/effect_table.h"
#include "settings/app_settings.h"

// The stored value of the effect's value nIndex, or null where the value is not kept.
int32_t* StoredEffectValue(AppSettingsRecord& record, int nType, size_t nIndex);
