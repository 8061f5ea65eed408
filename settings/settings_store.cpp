#include "settings/settings_store.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <variant>

#include "effects/effect_table.h"
#include "settings/app_settings.h"
#include "settings/profile_store.h"

namespace {

using IntField = StoredIntField;
using TextField = std::string AppSettingsRecord::*;

struct SettingEntry {
    const char* pszName;
    std::variant<IntField, TextField> field;
    std::variant<int32_t, const char*> defaultValue;
};

// Stored order; both directions walk this one table. The effects' values take their
// defaults from the effect parameters.
const SettingEntry kSettings[] = {
    {"BasePath", &AppSettingsRecord::BasePath, "D:\\Snapwell"},
    {"CameraPath", &AppSettingsRecord::CameraPath, ""},
    {"Rate", &AppSettingsRecord::Rate, "0.4"},
    {"DspTime", &AppSettingsRecord::DspTime, 3},
    {"CompressPath", &AppSettingsRecord::CompressPath, "D:\\Snapwell\\縮小画像フォルダ"},
    {"CompressDenom", &AppSettingsRecord::CompressDenom, 2},
    {"CompressRate", &AppSettingsRecord::CompressRate, 60},
    {"SameFolder", &AppSettingsRecord::SameFolder, 0},
    {"ExifCheck", &AppSettingsRecord::ExifCheck, 0},
    {"Hue", &AppSettingsRecord::Hue, EffectDefault("Hue")},
    {"Saturation", &AppSettingsRecord::Saturation, EffectDefault("Saturation")},
    {"Value", &AppSettingsRecord::Value, EffectDefault("Value")},
    {"Color", &AppSettingsRecord::Color, 1},
    {"PicWindow", &AppSettingsRecord::PicWindow, 0},
    {"Delete", &AppSettingsRecord::Delete, 1},
    {"Edge", &AppSettingsRecord::Edge, EffectDefault("Edge")},
    {"Depth", &AppSettingsRecord::Depth, EffectDefault("Depth")},
    {"Sharp", &AppSettingsRecord::Sharp, EffectDefault("Sharp")},
    {"ModMode", &AppSettingsRecord::ModMode, 1},
    {"FrameMode", &AppSettingsRecord::FrameMode, EffectDefault("FrameMode")},
    {"MosaicMode", &AppSettingsRecord::MosaicMode, EffectDefault("MosaicMode")},
    {"MosaicRate", &AppSettingsRecord::MosaicRate, EffectDefault("MosaicRate")},
};

// Effect values whose keys are none of the persisted ones, in the effect table's order.
template <typename Visit>
void ForEachExtraEffectKey(Visit visit)
{
    for (const EffectParams& effect : kEffectParams)
        for (const EffectParam& param : effect.params)
            if (param.pszStoredKey && !FindStoredIntField(param.pszStoredKey))
                visit(param);
}

}  // namespace

StoredIntField FindStoredIntField(const char* pszKey)
{
    for (const SettingEntry& entry : kSettings)
        if (const IntField* pInt = std::get_if<IntField>(&entry.field); pInt && std::strcmp(entry.pszName, pszKey) == 0)
            return *pInt;
    return nullptr;
}

void CSettingsStore::LoadSettings()
{
    for (const SettingEntry& entry : kSettings) {
        if (const IntField* pInt = std::get_if<IntField>(&entry.field))
            AppSettings.*(*pInt) =
                m_store.GetProfileInt(kSettingsSection, entry.pszName, std::get<int32_t>(entry.defaultValue));
        else
            AppSettings.*std::get<TextField>(entry.field) = m_store.GetProfileString(
                kSettingsSection, entry.pszName, std::get<const char*>(entry.defaultValue));
    }
    ForEachExtraEffectKey([this](const EffectParam& param) {
        AppSettings.ExtraEffectValues[param.pszStoredKey] =
            m_store.GetProfileInt(kSettingsSection, param.pszStoredKey, param.nDefault);
    });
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
    ForEachExtraEffectKey([this](const EffectParam& param) {
        const auto it = AppSettings.ExtraEffectValues.find(param.pszStoredKey);
        m_store.WriteProfileInt(kSettingsSection, param.pszStoredKey,
                                it != AppSettings.ExtraEffectValues.end() ? it->second : param.nDefault);
    });
    m_store.EndWrites();
}
