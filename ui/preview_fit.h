// A picture reduced into its fitted place on a preview surface.
#pragma once

#include <QRect>

#include <QtGlobal>

// The device pixels a logical rectangle covers: its edges land on the pixels Qt paints them on.
QRect DeviceRectOf(const QRect& rectLogical, qreal dpr);

// The picture's place when fitted into an area of nAreaWidth × nAreaHeight: its shape
// kept, centred along the axis where it is smaller, the halvings truncated.
QRect FitRect(int nWidth, int nHeight, int nAreaWidth, int nAreaHeight);
