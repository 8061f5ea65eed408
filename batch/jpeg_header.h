// A JPEG file's stored size, read from its header alone.
#pragma once

#include <string>

// False when the file cannot be opened or its header read.
bool ReadJpegSize(const std::string& strPath, int* pWidth, int* pHeight);

// The largest decode reduction (8, 4, 2, 1) whose picture still covers what fits in the
// box, whichever way the photo is turned upright; 1 for anything but a readable JPEG.
int ReductionToCover(const std::string& strPath, int nBoxWidth, int nBoxHeight);
