#include "cli/recipe_file.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "cli/batch_options.h"

namespace {

bool IsOption(const std::string& strToken, const char* pszShort, const char* pszLong)
{
    return strToken.rfind(pszShort, 0) == 0 || strToken.rfind(pszLong, 0) == 0;
}

}  // namespace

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
        bool bReduce = false, bQuality = false;
        for (const std::string& strToken : tokens) {
            if (strToken[0] != '-')
                continue;
            bReduce |= IsOption(strToken, "-r", "--reduce");
            bQuality |= IsOption(strToken, "-q", "--quality");
            if (!IsOption(strToken, "-r", "--reduce") && !IsOption(strToken, "-q", "--quality") &&
                !IsOption(strToken, "-e", "--effect") && strToken.rfind("--seed", 0) != 0 &&
                strToken.find_first_not_of("-0123456789") != std::string::npos) {
                *pError = strWhere + "a recipe holds only -r, -q, -e and --seed, not '" + strToken + "'";
                return false;
            }
        }
        // Each line through the command line's own parser, so both read values alike.
        std::vector<char*> argv;
        std::string strProgram = "lumetto-batch";
        argv.push_back(strProgram.data());
        for (std::string& strToken : tokens)
            argv.push_back(strToken.data());
        BatchOptions line;
        if (!ParseBatchWords(static_cast<int>(argv.size()), argv.data(), &line, pError)) {
            *pError = strWhere + *pError;
            return false;
        }
        if (!line.inputs.empty()) {
            *pError = strWhere + "a recipe names no input ('" + line.inputs[0] + "')";
            return false;
        }
        if (bReduce)
            pOptions->nReduce = line.nReduce;
        if (bQuality)
            pOptions->nQuality = line.nQuality;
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
