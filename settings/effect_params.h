// The effects' parameters, each declared once: the panel's rows and kind lists, the batch
// tool's names, ranges and defaults, the stored settings' defaults and the engine's
// starting values all read this table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <span>

#include "effects/effect_type.h"
#include "settings/app_settings.h"

// Where a parameter sits in the effect panel: one of the three rows, or the kind list.
enum EffectSlot { SLOT_ROW1 = 0, SLOT_ROW2 = 1, SLOT_ROW3 = 2, SLOT_KIND = 3 };

struct EffectParam {
    EffectSlot nSlot;
    const char* pszLabel;      // the row's label in the panel; a kind has none
    const char* pszBatchName;  // as the batch tool's usage and messages name it
    int nMin;
    int nMax;
    int nDefault;
    int32_t AppSettingsRecord::*pStored;
};

// An effect has at most one value per row and one kind, and no more than three in all.
inline constexpr size_t kMaxEffectParams = 3;

struct EffectParams {
    EffectType nType;
    const char* pszBatchName;
    std::span<const EffectParam> params;  // in the batch tool's order
    std::span<const char* const> kinds;   // the kind list's items; empty without a list
};

inline constexpr const char* kFrameKinds[] = {
    "ほそい額縁", "中くらい額縁", "ふとい額縁", "こまかいギザギザ額縁",
    "あらいギザギザ額縁", "まるい額縁", "うすいドット額縁", "はっきりドット額縁"};
inline constexpr const char* kGlassKinds[] = {"細かいグラス", "中くらいのグラス", "あらいグラス"};

inline constexpr EffectParam kSharpParams[] = {
    {SLOT_ROW1, "深度", "DEPTH", 0, 100, 50, &AppSettingsRecord::Sharp},
};
inline constexpr EffectParam kPencilParams[] = {
    {SLOT_ROW1, "縁取り", "EDGE", 0, 100, 50, &AppSettingsRecord::Edge},
    {SLOT_ROW2, "濃さ", "DENSITY", 0, 100, 50, &AppSettingsRecord::Depth},
};
inline constexpr EffectParam kSaturationParams[] = {
    {SLOT_ROW1, "色相", "HUE", -180, 180, 0, &AppSettingsRecord::Hue},
    {SLOT_ROW2, "彩度", "SAT", -100, 100, 40, &AppSettingsRecord::Saturation},
    {SLOT_ROW3, "明度", "VAL", -100, 100, 10, &AppSettingsRecord::Value},
};
inline constexpr EffectParam kFrameParams[] = {
    {SLOT_KIND, nullptr, "KIND", 0, int(std::size(kFrameKinds)) - 1, 1, &AppSettingsRecord::FrameMode},
};
inline constexpr EffectParam kGlassParams[] = {
    {SLOT_KIND, nullptr, "KIND", 0, int(std::size(kGlassKinds)) - 1, 1, &AppSettingsRecord::MosaicMode},
    {SLOT_ROW3, "深度", "DEPTH", 0, 100, 50, &AppSettingsRecord::MosaicRate},
};

// In EffectType order.
inline constexpr EffectParams kEffectParams[] = {
    {EFFECT_SHARP, "sharp", kSharpParams, {}},
    {EFFECT_PENCIL, "pencil", kPencilParams, {}},
    {EFFECT_SOFT, "soft", {}, {}},
    {EFFECT_SATURATION, "saturation", kSaturationParams, {}},
    {EFFECT_AUTO, "auto", {}, {}},
    {EFFECT_FRAME, "frame", kFrameParams, kFrameKinds},
    {EFFECT_GLASS, "glass", kGlassParams, kGlassKinds},
};

// The effect's entry, or null for a number that names no effect.
constexpr const EffectParams* FindEffectParams(int nType)
{
    for (const EffectParams& effect : kEffectParams)
        if (effect.nType == nType)
            return &effect;
    return nullptr;
}

// The parameter shown in the panel's slot under the effect, or null.
constexpr const EffectParam* FindEffectParam(int nType, EffectSlot nSlot)
{
    if (const EffectParams* pEffect = FindEffectParams(nType))
        for (const EffectParam& param : pEffect->params)
            if (param.nSlot == nSlot)
                return &param;
    return nullptr;
}

// The default of the parameter stored in the field; a field no parameter uses does not compile.
consteval int EffectDefault(int32_t AppSettingsRecord::*pStored)
{
    for (const EffectParams& effect : kEffectParams)
        for (const EffectParam& param : effect.params)
            if (param.pStored == pStored)
                return param.nDefault;
    throw "no effect parameter is stored in this field";
}

static_assert(std::size(kEffectParams) == EFFECT_GLASS);
static_assert([] {
    for (const EffectParams& effect : kEffectParams) {
        if (effect.params.size() > kMaxEffectParams)
            return false;
        for (const EffectParam& param : effect.params)
            if (param.nDefault < param.nMin || param.nDefault > param.nMax)
                return false;
    }
    return true;
}(), "three values at most, each default inside its range");
// The window lays the glass depth out in the third row beside the kind list.
// (No pointer test here: GCC's null check under UBSan is not a constant expression.)
static_assert([] {
    for (const EffectParam& param : kGlassParams)
        if (param.nSlot == SLOT_ROW3)
            return true;
    return false;
}());
