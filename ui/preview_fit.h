// A picture reduced into its fitted place on a preview surface.
#pragma once

#include <QRect>

#include "picture/bitmap_holder.h"

class QImage;

// Reduces the picture into rectPicture (logical units) of a surface of the preview area's
// size, in the surface's device pixels.
void ReduceIntoFit(const BITMAP& bm, const QRect& rectPicture, QImage* pSurface);

// The picture's place when fitted into an area of nAreaWidth × nAreaHeight: its shape
// kept, centred along the axis where it is smaller, the halvings truncated.
QRect FitRect(int nWidth, int nHeight, int nAreaWidth, int nAreaHeight);
