// A recipe: the batch tool's options that repeat what the window did to a picture, one
// option per line. A --seed on the line of an -e seeds that step's pass alone. Written by the
// window, read by the batch tool: both ways are here.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/effect_setup.h"

// The save choices go in too, so that the batch tool writes what the window's save wrote.
std::string FormatRecipe(int nReduce, int nQuality, const std::vector<EffectStep>& steps, bool bStripGps = false,
                         bool bStripMetadata = false);

// Options that stand alone on a recipe's line, without a value.
bool IsRecipeFlag(const std::string& strName);

// Larger recipes are refused: the window writes a few hundred bytes.
constexpr long long kMaxRecipeBytes = 1 << 20;
constexpr size_t kMaxRecipeLine = 4096;

// One line's options with their values, in order.
struct RecipeLine {
    int nLine = 0;  // counted from 1
    std::string strText;
    std::vector<std::pair<std::string, std::string>> options;
};

// "N: reason, in the line 'LINE'" with a long line cut short, so that no message repeats
// much of a file.
std::string RecipeLineError(const RecipeLine& line, const std::string& strReason);

// The lines of a recipe that hold options ("-e sharp:50" or "--effect=sharp:50"); blank lines
// and '#' comments are skipped. False with RecipeLineError's text for a word that is no
// option, an option without its value, or a line over kMaxRecipeLine bytes.
bool SplitRecipe(const std::string& strText, std::vector<RecipeLine>* pLines, std::string* pError);
