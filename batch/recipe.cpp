/*
 * Turns settings into recipe text and splits such text back into options. The splitter checks only
 * the form of each line: option names and values are handed on unjudged, in file order. Both
 * directions share the flag names, which decide whether a following word is taken as a value.
 */
#include "batch/recipe.h"

#include <sstream>

#include "files/quote_name.h"

bool IsRecipeFlag(const std::string& strName)
{
    return strName == "--strip" || strName == "--strip-gps";
}

std::string FormatRecipe(int nReduce, int nQuality, const std::vector<EffectStep>& steps, bool bStripGps,
                         bool bStripMetadata)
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
    // Only one of the two is written, and the wider --strip wins when both are set.
    if (bStripMetadata)
        strText += "--strip\n";
    else if (bStripGps)
        strText += "--strip-gps\n";
    return strText;
}

std::string RecipeLineError(const RecipeLine& line, const std::string& strReason)
{
    constexpr size_t kShown = 80;
    const std::string strShown = line.strText.size() > kShown ? line.strText.substr(0, kShown) + "..." : line.strText;
    return std::to_string(line.nLine) + ": " + strReason + ", in the line " + QuoteNameAlways(strShown);
}

// Appends to *pLines without clearing it; when a line is refused, the lines before it are already
// there. "-e sharp:50 --seed 7" becomes one entry with the pairs (-e, sharp:50) and (--seed, 7).
bool SplitRecipe(const std::string& strText, std::vector<RecipeLine>* pLines, std::string* pError)
{
    std::istringstream text(strText);
    // Reused for every line so that nLine keeps counting, skipped lines included; the options must
    // therefore be cleared each time.
    RecipeLine line;
    while (std::getline(text, line.strText)) {
        ++line.nLine;
        line.options.clear();
        // Checked before comments are skipped, so an overlong comment is refused as well.
        if (line.strText.size() > kMaxRecipeLine) {
            *pError = RecipeLineError(line, "a line longer than " + std::to_string(kMaxRecipeLine) + " bytes");
            return false;
        }
        std::istringstream words(line.strText);
        std::vector<std::string> tokens;
        for (std::string strWord; words >> strWord;)
            tokens.push_back(strWord);
        // Extracted words are never empty, so [0][0] exists. A '#' starts a comment only as the
        // line's first word.
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        for (size_t i = 0; i < tokens.size(); ++i) {
            std::string strName = tokens[i];
            std::string strValue;
            if (strName[0] != '-') {
                *pError = RecipeLineError(line, "a recipe names no input");
                return false;
            }
            if (IsRecipeFlag(strName)) {
                // a choice without a value
            } else if (const size_t nEquals = strName.find('='); strName.rfind("--", 0) == 0 && nEquals != std::string::npos) {
                // Split at the first '=', so later ones stay in the value. Names with a single
                // dash are not split.
                strValue = strName.substr(nEquals + 1);
                strName.resize(nEquals);
            } else if (i + 1 < tokens.size()) {
                // The next word is the value whatever it begins with, so "-5" can be one; ++i
                // keeps it from being read as an option.
                strValue = tokens[++i];
            } else {
                *pError = RecipeLineError(line, "option " + QuoteNameAlways(strName) + " needs a value");
                return false;
            }
            line.options.emplace_back(strName, strValue);
        }
        pLines->push_back(line);
    }
    return true;
}
