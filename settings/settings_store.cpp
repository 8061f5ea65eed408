#include "settings/settings_store.h"

#include <cstdint>
#include <string>
#include <variant>

#include "settings/app_settings.h"
#include "settings/effect_params.h"
#include "settings/profile_store.h"

namespace {

using IntField = int32_t AppSettingsRecord::*;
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
    {"Hue", &AppSettingsRecord::Hue, EffectDefault(&AppSettingsRecord::Hue)},
    {"Saturation", &AppSettingsRecord::Saturation, EffectDefault(&AppSettingsRecord::Saturation)},
    {"Value", &AppSettingsRecord::Value, EffectDefault(&AppSettingsRecord::Value)},
    {"Color", &AppSettingsRecord::Color, 1},
    {"PicWindow", &AppSettingsRecord::PicWindow, 0},
    {"Delete", &AppSettingsRecord::Delete, 1},
    {"Edge", &AppSettingsRecord::Edge, EffectDefault(&AppSettingsRecord::Edge)},
    {"Depth", &AppSettingsRecord::Depth, EffectDefault(&AppSettingsRecord::Depth)},
    {"Sharp", &AppSettingsRecord::Sharp, EffectDefault(&AppSettingsRecord::Sharp)},
    {"ModMode", &AppSettingsRecord::ModMode, 1},
    {"FrameMode", &AppSettingsRecord::FrameMode, EffectDefault(&AppSettingsRecord::FrameMode)},
    {"MosaicMode", &AppSettingsRecord::MosaicMode, EffectDefault(&AppSettingsRecord::MosaicMode)},
    {"MosaicRate", &AppSettingsRecord::MosaicRate, EffectDefault(&AppSettingsRecord::MosaicRate)},
};

}  // namespace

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
    m_store.EndWrites();
}
