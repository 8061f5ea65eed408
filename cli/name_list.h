// --files-from: input names one a line, or NUL-separated (-0) as find -print0 writes them.
#pragma once

#include <string>
#include <vector>

// strPath "-" reads standard input. Empty names are skipped; false with a reason.
bool ReadNameList(const std::string& strPath, bool bNullSeparated, std::vector<std::string>* pNames,
                  std::string* pError);
