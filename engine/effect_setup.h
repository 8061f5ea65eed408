// How the engine is set up for an effect, shared by the window's effect panel and the
// batch tool so that both produce the same picture from the same values.
#pragma once

#include "settings/effect_params.h"

class CImageEngine;

// One value of the current effect into its stored setting and, where the engine keeps it
// as a member (the kinds, the glass depth), into that member.
void StoreEffectValue(CImageEngine& engine, const EffectParam& param, int nValue);

// Selects the effect and takes its values, in the order of its parameters: each is stored,
// and the three rows go through SetParams as the panel's sliders do.
void ApplyEffectValues(CImageEngine& engine, int nType, const int* pValues);
