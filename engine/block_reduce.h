// The 1/2, 1/4 and 1/8 reductions of a picture decoded whole: each output pixel the rounded
// mean of the block of source pixels it covers, blocks counted from the top left as a JPEG
// decoder's reduced sizes are (the last ones cut at the picture's edge).
#pragma once

#include <memory>

#include "picture/dib_image.h"

// ceil(width / nFactor) × ceil(height / nFactor), or null without memory.
std::unique_ptr<DibImage> ReduceByBlocks(const DibImage& source, int nFactor);
