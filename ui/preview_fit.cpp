#include "ui/preview_fit.h"

#include <QImage>

#include "engine/preview_reduce.h"

void ReduceIntoFit(const BITMAP& bm, const QRect& rectPicture, QImage* pSurface)
{
    // The fit is decided in logical units; its edges land on the device pixels Qt paints them on.
    const qreal dpr = pSurface->devicePixelRatio();
    const QRect device(QPoint(qRound(rectPicture.left() * dpr), qRound(rectPicture.top() * dpr)),
                       QPoint(qRound((rectPicture.right() + 1) * dpr) - 1,
                              qRound((rectPicture.bottom() + 1) * dpr) - 1));
    if (device.width() > 0 && device.height() > 0 && device.x() >= 0 && device.y() >= 0 &&
        device.right() < pSurface->width() && device.bottom() < pSurface->height()) {
        const size_t nStride = static_cast<size_t>(pSurface->bytesPerLine());
        uint8_t* pOut = pSurface->bits() + static_cast<size_t>(device.y()) * nStride + static_cast<size_t>(device.x()) * 4;
        ReducePreview(bm.bmBits, bm.bmWidth, bm.bmHeight, pOut, device.width(), device.height(), nStride);
    }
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
