// Binary P6 PPM files with a maxval of 255.
#pragma once

#include <memory>
#include <string>

#include "picture/dib_image.h"

// nullptr with a one-line reason in *pError for any file that is not such a PPM.
std::unique_ptr<DibImage> ReadPpm(const std::string& strPath, std::string* pError);
bool WritePpm(const std::string& strPath, const DibImage& dib, std::string* pError);
