// A JPEG file's stored size, read from its header alone.
#pragma once

#include <string>

// False when the file cannot be opened or its header read.
bool ReadJpegSize(const std::string& strPath, int* pWidth, int* pHeight);

// The largest decode reduction (8, 4, 2, 1) whose picture still covers nMargin times what
// fits in the box, whichever way the photo is turned upright; 1 for anything but a
// readable JPEG. A margin of 2 leaves a filter real detail to reduce (vips' rule).
int ReductionToCover(const std::string& strPath, int nBoxWidth, int nBoxHeight, int nMargin = 1);
// The same for a stored size.
int ReductionToCoverSize(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight, int nMargin);
