// Where the preview shows the picture: fitted into the area as described, or at a fixed
// scale (100 % is one picture pixel per device pixel) around a point the user moves.
#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

#include "engine/preview_reduce.h"
#include "picture/bitmap_holder.h"


class CPreviewView {
public:
    // The picture's size and the area's, logical and in device pixels, as drawn next.
    struct Frame {
        QSize picture;
        QSize area;  // logical
        qreal dpr = 1;
        QSize Device() const;
    };

    bool IsFitted() const { return m_nScale < 0; }
    // Device pixels per picture pixel as a fraction; only when not fitted.
    int Numerator() const;
    int Denominator() const;

    void Fit() { m_nScale = -1; }
    // 100 % with the picture point under areaPoint (logical, in the area) kept there.
    void ShowActualSize(const Frame& frame, const QPoint& areaPoint);
    // Double-click: 100 % at the point, or back to the fit.
    void Toggle(const Frame& frame, const QPoint& areaPoint);
    // Steps up (nSteps > 0) or down the scales larger than the fit, up to 400 %; below the
    // smallest the fit. The point under areaPoint stays.
    void Zoom(const Frame& frame, int nSteps, const QPoint& areaPoint);
    // Moves the picture with a drag of deltaArea (logical); false when nothing moved.
    bool Pan(const Frame& frame, const QPoint& deltaArea);
    // True when the picture is larger than the area along an axis: a drag pans it.
    bool CanPan(const Frame& frame) const;

    // The picture's place in the area, logical: exactly the described fit when fitted.
    QRect PictureRect(const Frame& frame) const;
    // Where the picture goes on a surface of the area's device size, and which of its
    // pixels each device pixel there averages; empty spans: nowhere.
    struct Target {
        QRect device;
        PreviewSpans spans;
        // The surface's first byte of the picture's place.
        uint8_t* Bits(QImage* pSurface) const
        {
            return pSurface->bits() + static_cast<size_t>(device.y()) * static_cast<size_t>(pSurface->bytesPerLine()) +
                   static_cast<size_t>(device.x()) * 4;
        }
    };
    Target TargetOf(const Frame& frame) const;
    // Draws the picture into its place on a surface of the area's device size.
    void Render(const BITMAP& bm, const Frame& frame, QImage* pSurface) const;

private:
    // Where the scaled picture lies on the device surface, and its first source pixel.
    struct Placement {
        QRect device;   // on the surface
        QPoint first;   // the picture pixel at device's top left
    };
    Placement Place(const Frame& frame) const;
    // Keeps the view's corner where the picture still fills the area.
    void Clamp(const Frame& frame);
    // The picture point under a logical area point, in picture pixels.
    QPointF PictureAt(const Frame& frame, const QPoint& areaPoint) const;
    void Centre(const Frame& frame, const QPointF& picturePoint, const QPoint& areaPoint);
    double Scale() const;

    int m_nScale = -1;  // index into the scales, -1: fitted
    QPointF m_corner;   // the picture point at the area's top left, in picture pixels
};
