// How the engine is set up for an effect, shared by the window's effect panel and the
// batch tool so that both produce the same picture from the same values.
#pragma once

#include <optional>
#include <string>

#include "settings/effect_params.h"

class CImageEngine;

// One step of a stack of effects: the effect, its values in the table's order and, for a
// pass that draws random numbers, the generator's state at its start (for glass: the seed
// it takes in place of the clock).
struct EffectStep {
    int nType = 0;
    int nValues[kMaxEffectParams] = {};
    std::optional<unsigned> seed;
};

// The value the engine's next pass takes for one of the current effect's parameters.
int EffectValueInEngine(const CImageEngine& engine, const EffectParam& param);
// Whether a pass of the effect with these values draws from the generator.
bool EffectDrawsRandom(int nType, const int* pValues);
// As the batch tool's -e takes it: "sharp:50", "glass:1,60", "soft".
std::string FormatEffectSpec(int nType, const int* pValues);
// Sets the engine up for the step and processes; a step with a seed starts its pass from
// it, and otherwise the generator goes on as it is (glass with nFixedSeed or the clock).
void RunEffectStep(CImageEngine& engine, const EffectStep& step, std::optional<unsigned> nFixedSeed);

// One value of the current effect into its stored setting and, where the engine keeps it
// as a member (the kinds, the glass depth), into that member.
void StoreEffectValue(CImageEngine& engine, const EffectParam& param, int nValue);

// Selects the effect and takes its values, in the order of its parameters: each is stored,
// and the three rows go through SetParams as the panel's sliders do.
void ApplyEffectValues(CImageEngine& engine, int nType, const int* pValues);
