// A picture reduced into its fitted place on a preview surface.
#pragma once

#include <QRect>

#include "picture/bitmap_holder.h"

class QImage;

// Reduces the picture into rectPicture (logical units) of a surface of the preview area's
// size, in the surface's device pixels.
void ReduceIntoFit(const BITMAP& bm, const QRect& rectPicture, QImage* pSurface);
