// The effect numbering shared by the engine, the window and the stored ModMode.
#pragma once

enum EffectType {
    EFFECT_NONE = 0,  // no effect has the number 0
#define LUMETTO_EFFECT(NAME, descriptor) EFFECT_##NAME,
#include "effects/effect_list.h"
#undef LUMETTO_EFFECT
    EFFECT_TYPE_END  // one past the last
};
