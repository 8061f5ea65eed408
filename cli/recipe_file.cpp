#include "cli/recipe_file.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "cli/batch_options.h"

bool ReadRecipeFile(const std::string& strPath, BatchOptions* pOptions, std::string* pError)
{
    std::ifstream file(strPath);
    if (!file) {
        *pError = "cannot read the recipe '" + strPath + "'";
        return false;
    }
    std::string strLine;
    int nLine = 0;
    while (std::getline(file, strLine)) {
        ++nLine;
        std::istringstream words(strLine);
        std::vector<std::string> tokens;
        for (std::string strWord; words >> strWord;)
            tokens.push_back(strWord);
        if (tokens.empty() || tokens[0][0] == '#')
            continue;
        const std::string strWhere = strPath + ":" + std::to_string(nLine) + ": ";
        // Options and their values, as "-e sharp:50" or "--effect=sharp:50".
        BatchOptions line;
        for (size_t i = 0; i < tokens.size(); ++i) {
            std::string strName = tokens[i];
            std::string strValue;
            if (strName[0] != '-') {
                *pError = strWhere + "a recipe names no input ('" + strName + "')";
                return false;
            }
            if (const size_t nEquals = strName.find('='); strName.rfind("--", 0) == 0 && nEquals != std::string::npos) {
                strValue = strName.substr(nEquals + 1);
                strName.resize(nEquals);
            } else if (i + 1 < tokens.size()) {
                strValue = tokens[++i];
            } else {
                *pError = strWhere + "option '" + strName + "' needs a value";
                return false;
            }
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
