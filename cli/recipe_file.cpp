#include "cli/recipe_file.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "batch/recipe.h"
#include "cli/batch_options.h"

bool ReadRecipeFile(const std::string& strPath, BatchOptions* pOptions, std::string* pError)
{
    std::ifstream file(strPath);
    if (!file) {
        *pError = "cannot read the recipe '" + strPath + "'";
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    std::vector<RecipeLine> lines;
    if (!SplitRecipe(text.str(), &lines, pError)) {
        *pError = strPath + ":" + *pError;
        return false;
    }
    for (const RecipeLine& recipeLine : lines) {
        const std::string strWhere = strPath + ":" + std::to_string(recipeLine.nLine) + ": ";
        BatchOptions line;
        for (const auto& [strName, strValue] : recipeLine.options) {
            line.nReduce = pOptions->nReduce;
            line.nQuality = pOptions->nQuality;
            if (!ApplyRecipeOption(strName, strValue, &line, pError)) {
                *pError = strWhere + *pError;
                return false;
            }
            pOptions->nReduce = line.nReduce;
            pOptions->nQuality = line.nQuality;
        }
        if (line.seed && line.effects.size() > 1) {
            *pError = strWhere + "a seeded -e stands on a line of its own";
            return false;
        }
        if (line.seed && line.effects.size() == 1)
            line.effects[0].seed = line.seed;
        else if (line.seed)
            pOptions->seed = line.seed;
        pOptions->effects.insert(pOptions->effects.end(), line.effects.begin(), line.effects.end());
    }
    return true;
}
