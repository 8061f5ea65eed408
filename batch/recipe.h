// A recipe: the batch tool's options that repeat what the window did to a picture, one
// option per line. A --seed on the line of an -e seeds that step's pass alone. Written by the
// window, read by the batch tool: both ways are here.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/effect_setup.h"

std::string FormatRecipe(int nReduce, int nQuality, const std::vector<EffectStep>& steps);

// One line's options with their values, in order.
struct RecipeLine {
    int nLine = 0;  // counted from 1
    std::vector<std::pair<std::string, std::string>> options;
};

// The lines of a recipe that hold options ("-e sharp:50" or "--effect=sharp:50"); blank lines
// and '#' comments are skipped. False with the line's number and the reason for a word that
// is no option, or an option without its value.
bool SplitRecipe(const std::string& strText, std::vector<RecipeLine>* pLines, std::string* pError);
