// Turning a picture upright by the EXIF orientation value its file carries.
#pragma once

#include <memory>

#include "picture/dib_image.h"

// 1 as stored, 2 mirrored, 3 turned half round, 4 upside down mirrored, 5 mirrored along
// the main diagonal, 6 stored a quarter turn anticlockwise, 7 mirrored along the other
// diagonal, 8 stored a quarter turn clockwise. Anything else is taken as 1.
inline bool OrientationSwapsSides(int nOrientation)
{
    return nOrientation >= 5 && nOrientation <= 8;
}

// A new picture holding the source as it is meant to be seen, or nullptr without memory.
std::unique_ptr<DibImage> OrientDib(const DibImage& source, int nOrientation);
