// 24-bit bottom-up BMP files: the picture's own bytes, behind the two standard headers.
#pragma once

#include <memory>
#include <string>

#include "picture/dib_image.h"

// nullptr with a one-line reason in *pError for any file that is not such a BMP.
std::unique_ptr<DibImage> ReadBmp(const std::string& strPath, std::string* pError);
bool WriteBmp(const std::string& strPath, const DibImage& dib, std::string* pError);
