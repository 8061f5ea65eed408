/*
 * Fits a picture's size into an area and turns logical rectangles into device pixels, by
 * arithmetic alone.
 */
#include "ui/preview_fit.h"

QRect DeviceRectOf(const QRect& rectLogical, qreal dpr)
{
    // Both edges are rounded, not the width, so neighbours share an edge: at 1.5, left 1 and width
    // 2 cover device pixels 2 to 4.
    return QRect(QPoint(qRound(rectLogical.left() * dpr), qRound(rectLogical.top() * dpr)),
                 QPoint(qRound((rectLogical.right() + 1) * dpr) - 1, qRound((rectLogical.bottom() + 1) * dpr) - 1));
}

QRect FitRect(int nWidth, int nHeight, int nAreaWidth, int nAreaHeight)
{
    if (nWidth < 1 || nHeight < 1)
        return QRect();
    const double sx = static_cast<double>(nAreaWidth) / nWidth;
    const double sy = static_cast<double>(nAreaHeight) / nHeight;
    if (sx > sy) {
        const int dw = static_cast<int>(nWidth * sy);
        return QRect((nAreaWidth - dw) / 2, 0, dw, nAreaHeight);
    }
    const int dh = static_cast<int>(nHeight * sx);
    return QRect(0, (nAreaHeight - dh) / 2, nAreaWidth, dh);
}
