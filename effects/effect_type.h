// The effect numbering shared by the engine, the window and the stored ModMode.
#pragma once

enum EffectType {
    EFFECT_SHARP = 1,
    EFFECT_PENCIL = 2,
    EFFECT_SOFT = 3,
    EFFECT_SATURATION = 4,
    EFFECT_AUTO = 5,
    EFFECT_FRAME = 6,
    EFFECT_GLASS = 7,
    EFFECT_TYPE_END  // one past the last: a new effect goes before it
};
