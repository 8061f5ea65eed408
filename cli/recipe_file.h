// Reading a recipe the window saved: its lines of options, as written. What they do to the
// batch tool's options is the command line's business (cli/batch_options.cpp).
#pragma once

#include <string>
#include <vector>

#include "batch/recipe.h"

// The recipe's lines; false with a message for a file that cannot be read or split.
bool ReadRecipeLines(const std::string& strPath, std::vector<RecipeLine>* pLines, std::string* pError);
// The message for one of its lines: the file, the line and the reason.
std::string RecipeFileError(const std::string& strPath, const RecipeLine& line, const std::string& strReason);
