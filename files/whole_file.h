// A small file (a recipe, a list) written whole through the safe write.
#pragma once

#include <string>
#include <string_view>

// Replaces or creates strPath with exactly strContent; false with the reason.
bool WriteWholeFile(const std::string& strPath, std::string_view content, std::string* pError);
