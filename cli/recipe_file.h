// Reading a recipe the window saved into the batch tool's options.
#pragma once

#include <string>

struct BatchOptions;

// Applies the recipe's options in their order, as if given where --recipe stands; a --seed
// beside an -e seeds that step only. False with a message for a file that cannot be read
// or holds anything but -r, -q, -e and --seed.
bool ReadRecipeFile(const std::string& strPath, BatchOptions* pOptions, std::string* pError);
