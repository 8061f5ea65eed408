// Reading any supported input into the engine, writing a picture by the output's extension.
#pragma once

#include <string>

class CBitmap;
class CImageEngine;

// JPEG, 24-bit BMP or binary PPM, told apart by their first bytes.
bool ReadPicture(CImageEngine& engine, const std::string& strPath, int nReduce, std::string* pError);

// Format by extension (.jpg/.jpeg, .bmp, .ppm). Written to a temporary file in the target
// folder and renamed into place only when complete.
bool WritePicture(CImageEngine& engine, CBitmap* pHolder, const std::string& strPath, int nQuality,
                  std::string* pError);

// True when the extension names a format that WritePicture can write.
bool IsWritableExtension(const std::string& strPath);
