// A recipe: the batch tool's options that repeat what the window did to a picture, one
// option per line. A --seed on the line of an -e seeds that step's pass alone.
#pragma once

#include <string>
#include <vector>

#include "engine/effect_setup.h"

std::string FormatRecipe(int nReduce, int nQuality, const std::vector<EffectStep>& steps);
