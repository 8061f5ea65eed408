// Reading any supported input into the engine, writing a picture in a chosen format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "batch/output_names.h"

class CBitmap;
class CImageEngine;

// Any picture the engine opens (CImageEngine::LoadPicture), after checking it is a file.
bool ReadPicture(CImageEngine& engine, const std::string& strPath, int nReduce, std::string* pError);

// Writes bytes made in memory to strPath; false with a reason.
bool WriteBytes(const std::string& strPath, const std::vector<uint8_t>& bytes, std::string* pError);

// Writes the holder's picture to strPath as it stands (no temporary file); false with a reason.
bool WritePicture(CImageEngine& engine, CBitmap* pHolder, const std::string& strPath, PictureFormat format,
                  int nQuality, std::string* pError);
