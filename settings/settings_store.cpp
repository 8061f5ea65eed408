/*
 * Moves the settings between the global AppSettings record and a profile store, guided by one
 * constant table that pairs each stored name with a member pointer and a default. Loading and
 * saving walk that table first and then the effect values for which it has no integer field. The
 * key lookup reads the same table, so a new integer row takes its key out of the extra values for
 * loading and saving alike.
 */
#include "settings/settings_store.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>

#include "settings/app_settings.h"
#include "settings/profile_store.h"

namespace {

using IntField = StoredIntField;
using TextField = std::string AppSettingsRecord::*;

// An effect's value takes its default from the effect table when it is read.
struct FromEffectTable {};

// The two variants must agree: a text field needs a const char* default, an integer field an
// int32_t or FromEffectTable. A row that mixes them compiles, but std::get throws
// std::bad_variant_access when LoadSettings reaches it.
struct SettingEntry {
    const char* pszName;
    std::variant<IntField, TextField> field;
    std::variant<int32_t, const char*, FromEffectTable> defaultValue;
};

// Stored order; both directions walk this one table. The effects' values take their
// defaults from the effect parameters.
// Constant, so that it can be read before any other static is made.
constexpr SettingEntry kSettings[] = {
    {"BasePath", &AppSettingsRecord::BasePath, "D:\\Snapwell"},
    {"CameraPath", &AppSettingsRecord::CameraPath, ""},
    {"Rate", &AppSettingsRecord::Rate, "0.4"},
    {"DspTime", &AppSettingsRecord::DspTime, 3},
    {"CompressPath", &AppSettingsRecord::CompressPath, "D:\\Snapwell\\縮小画像フォルダ"},
    {"CompressDenom", &AppSettingsRecord::CompressDenom, 2},
    {"CompressRate", &AppSettingsRecord::CompressRate, 60},
    {"SameFolder", &AppSettingsRecord::SameFolder, 0},
    {"ExifCheck", &AppSettingsRecord::ExifCheck, 0},
    {"Hue", &AppSettingsRecord::Hue, FromEffectTable{}},
    {"Saturation", &AppSettingsRecord::Saturation, FromEffectTable{}},
    {"Value", &AppSettingsRecord::Value, FromEffectTable{}},
    {"Color", &AppSettingsRecord::Color, 1},
    {"PicWindow", &AppSettingsRecord::PicWindow, 0},
    {"Delete", &AppSettingsRecord::Delete, 1},
    {"Edge", &AppSettingsRecord::Edge, FromEffectTable{}},
    {"Depth", &AppSettingsRecord::Depth, FromEffectTable{}},
    {"Sharp", &AppSettingsRecord::Sharp, FromEffectTable{}},
    {"ModMode", &AppSettingsRecord::ModMode, 1},
    {"FrameMode", &AppSettingsRecord::FrameMode, FromEffectTable{}},
    {"MosaicMode", &AppSettingsRecord::MosaicMode, FromEffectTable{}},
    {"MosaicRate", &AppSettingsRecord::MosaicRate, FromEffectTable{}},
};

}  // namespace

StoredIntField FindStoredIntField(const char* pszKey)
{
    // Text rows are passed over, so "Rate" gives null although it is a stored name, while "Sharp"
    // gives its field.
    for (const SettingEntry& entry : kSettings)
        if (const IntField* pInt = std::get_if<IntField>(&entry.field); pInt && std::strcmp(entry.pszName, pszKey) == 0)
            return *pInt;
    return nullptr;
}

// Returns pointers to the effect table's own entries, not copies. A parameter without a stored key
// is left out, as it is not kept between sessions.
std::vector<const EffectParam*> ExtraEffectParams()
{
    std::vector<const EffectParam*> params;
    for (const EffectParams& effect : kEffectParams)
        for (const EffectParam& param : effect.params)
            if (param.pszStoredKey && !FindStoredIntField(param.pszStoredKey))
                params.push_back(&param);
    return params;
}

void CSettingsStore::LoadSettings()
{
    // The member pointer picks the field of AppSettings to fill, and the kind of field decides
    // whether an integer or a text is asked for. Hue, for instance, has no number in its row, so
    // its default is looked up by name with EffectDefault.
    for (const SettingEntry& entry : kSettings) {
        if (const IntField* pInt = std::get_if<IntField>(&entry.field))
            AppSettings.*(*pInt) = m_store.GetProfileInt(
                kSettingsSection, entry.pszName,
                std::holds_alternative<FromEffectTable>(entry.defaultValue) ? EffectDefault(entry.pszName)
                                                                            : std::get<int32_t>(entry.defaultValue));
        else
            AppSettings.*std::get<TextField>(entry.field) = m_store.GetProfileString(
                kSettingsSection, entry.pszName, std::get<const char*>(entry.defaultValue));
    }
    // Each key gets an entry here, stored or not, so after loading the map holds every extra
    // value. Assigning through the index also replaces a value set earlier.
    for (const EffectParam* pParam : ExtraEffectParams())
        AppSettings.ExtraEffectValues[pParam->pszStoredKey] =
            m_store.GetProfileInt(kSettingsSection, pParam->pszStoredKey, pParam->nDefault);
}

void CSettingsStore::SaveSettings()
{
    // The store rewrites its whole file on each write: once for all values, not once each.
    m_store.BeginWrites();
    for (const SettingEntry& entry : kSettings) {
        if (const IntField* pInt = std::get_if<IntField>(&entry.field))
            m_store.WriteProfileInt(kSettingsSection, entry.pszName, AppSettings.*(*pInt));
        else
            m_store.WriteProfileString(kSettingsSection, entry.pszName,
                                       AppSettings.*std::get<TextField>(entry.field));
    }
    // The extra values follow the table's rows, in the same order as in LoadSettings.
    for (const EffectParam* pParam : ExtraEffectParams()) {
        // Looked up with find, so that saving does not add entries to the map. A key without one,
        // as when saving comes before loading, is written with its default.
        const auto it = AppSettings.ExtraEffectValues.find(pParam->pszStoredKey);
        m_store.WriteProfileInt(kSettingsSection, pParam->pszStoredKey,
                                it != AppSettings.ExtraEffectValues.end() ? it->second : pParam->nDefault);
    }
    // Must close what BeginWrites opened, since a store may hold the values back until this call.
    m_store.EndWrites();
}
