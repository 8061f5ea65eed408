#include "batch/recipe.h"

#include <sstream>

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

bool SplitRecipe(const std::string& strText, std::vector<RecipeLine>* pLines, std::string* pError)
{
    std::istringstream text(strText);
    std::string strLine;
    int nLine = 0;
    while (std::getline(text, strLine)) {
        ++nLine;
        std::istringstream words(strLine);
        std::vector<std::string> tokens;
        for (std::string strWord; words >> strWord;)
            tokens.push_back(strWord);
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        RecipeLine line;
        line.nLine = nLine;
        for (size_t i = 0; i < tokens.size(); ++i) {
            std::string strName = tokens[i];
            std::string strValue;
            if (strName[0] != '-') {
                *pError = std::to_string(nLine) + ": a recipe names no input ('" + strName + "')";
                return false;
            }
            if (const size_t nEquals = strName.find('='); strName.rfind("--", 0) == 0 && nEquals != std::string::npos) {
                strValue = strName.substr(nEquals + 1);
                strName.resize(nEquals);
            } else if (i + 1 < tokens.size()) {
                strValue = tokens[++i];
            } else {
                *pError = std::to_string(nLine) + ": option '" + strName + "' needs a value";
                return false;
            }
            line.options.emplace_back(strName, strValue);
        }
        pLines->push_back(std::move(line));
    }
    return true;
}
