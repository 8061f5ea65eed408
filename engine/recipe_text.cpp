/*
 * Builds the recipe as one string: a comment line, the -r and -q lines, then one -e line per step
 * in the order given, each ended by a newline.
 */
#include "engine/recipe_text.h"

std::string FormatRecipe(int nReduce, int nQuality, const std::vector<EffectStep>& steps)
{
    std::string strText = "# lumetto-batch --recipe FILE INPUT... repeats these steps\n";
    strText += "-r " + std::to_string(nReduce) + "\n";
    strText += "-q " + std::to_string(nQuality) + "\n";
    for (const EffectStep& step : steps) {
        strText += "-e " + FormatEffectSpec(step.nType, step.nValues);
        if (step.seed)
            strText += " --seed " + std::to_string(*step.seed);
        strText += "\n";
    }
    return strText;
}
