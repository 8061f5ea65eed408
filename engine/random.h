// The process-wide pseudo-random generator: 0..32767, the C standard's portable example,
// so the dotted frames and the glass tiles come out the same on every platform.
#pragma once

#include <optional>

#include "effects/random_draw.h"

void RandomSeed(unsigned nSeed);
int RandomNext();  // a fx::RandomDraw: 0..fx::kRandomMax

// The seed that the engine and every glass pass use: the clock in whole seconds,
// unless a fixed seed has been set for repeatable runs.
unsigned RandomClockSeed();
void RandomFixSeed(std::optional<unsigned> seed);
std::optional<unsigned> RandomFixedSeed();
