// Loading and saving the 22 persisted values of AppSettings through a profile store.
#pragma once

#include <cstdint>
#include <vector>

#include "effects/effect_table.h"
#include "settings/app_settings.h"

class CProfileStore;

using StoredIntField = int32_t AppSettingsRecord::*;

// The field of the persisted integer stored under the key, or null for no such value.
StoredIntField FindStoredIntField(const char* pszKey);

// The keys of effect values that none of the persisted ones keep (effects added since), in the
// effect table's order: they are stored after the 22.
std::vector<const EffectParam*> ExtraEffectParams();

// The small object through which the window loads and saves; it keeps no state of its own
// beyond the store it speaks to.
class CSettingsStore {
public:
    explicit CSettingsStore(CProfileStore& store) : m_store(store) {}

    // Reads every value in table order; a missing or unreadable value gives its default.
    void LoadSettings();
    // Writes every value in the same order, the carried-through ones unchanged.
    void SaveSettings();

private:
    CProfileStore& m_store;
};

// The section that holds the values (named after the sibling tool that shares it).
inline constexpr const char* kSettingsSection = "SnapwellerSettings";
