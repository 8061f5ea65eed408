// Reducing a picture to fit a box by area averaging: every output pixel is the rounded exact
// mean of the source area it covers, fractions of source pixels weighted by the part they
// cover (the preview's reduction, extended to areas that do not fall on pixel edges).
#pragma once

#include <memory>

#include "picture/dib_image.h"

struct FittedSize {
    int nWidth = 0;
    int nHeight = 0;
};

// The size of nWidth × nHeight scaled to fit inside the box, aspect kept (rounded to the
// nearest pixel, at least 1); the size itself when it fits already: never enlarged.
FittedSize FitInside(int nWidth, int nHeight, int nBoxWidth, int nBoxHeight);

// The reduced picture, or null without memory. Output sizes are at most the source's.
std::unique_ptr<DibImage> ReduceByArea(const DibImage& source, int nOutWidth, int nOutHeight);
