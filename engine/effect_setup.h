// How an engine is set up for an effect, shared by the window's effect panel and the batch
// tool so that both produce the same picture from the same values.
#pragma once

#include <optional>

#include "effects/effect_table.h"

class CImageEngine;

// One step of a stack of effects: the effect, its values in the table's order and, for a
// pass that draws random numbers, the generator's state at its start (for glass: the seed
// it takes in place of the clock).
struct EffectStep {
    int nType = 0;
    int nValues[kMaxEffectParams] = {};
    std::optional<unsigned> seed;
};

// Selects the effect and takes its values, in the order of its parameters: the three rows
// go through SetParams as the panel's trackbars do, then every value is the engine's.
void ApplyEffectValues(CImageEngine& engine, int nType, const int* pValues);
// Sets the engine up for the step and processes; a step with a seed starts its pass from
// it, and otherwise the generator goes on as it is (glass with the engine's fixed seed or
// the clock).
void RunEffectStep(CImageEngine& engine, const EffectStep& step);
// The step the engine's next pass makes: the current effect with its values (no seed).
EffectStep CurrentEffectStep(const CImageEngine& engine);
