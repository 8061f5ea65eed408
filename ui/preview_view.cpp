/*
 * Keeps which part of the picture the preview shows and at what scale, and works out where its
 * pixels land. The view is either the fit or an index into a table of fixed scales together with a
 * corner in picture pixels. Zooming and panning change the index or the corner and then clamp the
 * corner to the picture. Drawing goes from the view through Place or FitRect to TargetOf, whose
 * spans both Render and the passes made straight into the preview use. Areas and mouse points come
 * in logical pixels and are multiplied by dpr before the scale applies.
 */
#include "ui/preview_view.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "ui/preview_fit.h"

namespace {

// Device pixels per picture pixel, as fractions so that 100 % copies pixels exactly.
struct ScaleStep {
    int nNum;
    int nDen;
};
// Kept in ascending order: Zoom walks up it to find the first scale above the fit.
constexpr ScaleStep kScales[] = {{1, 4}, {1, 3}, {1, 2}, {2, 3}, {1, 1}, {2, 1}, {3, 1}, {4, 1}};
constexpr int kScaleCount = static_cast<int>(std::size(kScales));
// The index of {1, 1} above; a step inserted before that entry moves it.
constexpr int kActualSize = 4;

double ScaleOf(int nIndex)
{
    return static_cast<double>(kScales[nIndex].nNum) / kScales[nIndex].nDen;
}

// The fit's device pixels per picture pixel.
double FitScale(const CPreviewView::Frame& frame)
{
    const QSize device = frame.Device();
    return std::min(static_cast<double>(device.width()) / frame.picture.width(),
                    static_cast<double>(device.height()) / frame.picture.height());
}

}  // namespace

QSize CPreviewView::Frame::Device() const
{
    // Surfaces are created and compared with this same rounding, so 333 logical pixels at 1.5 are
    // 500 everywhere.
    return QSize(qRound(area.width() * dpr), qRound(area.height() * dpr));
}

int CPreviewView::Numerator() const
{
    // A fitted view has a negative index, which is raised to 0 to stay inside the table.
    return kScales[std::max(m_nScale, 0)].nNum;
}

int CPreviewView::Denominator() const
{
    return kScales[std::max(m_nScale, 0)].nDen;
}

double CPreviewView::Scale() const
{
    return ScaleOf(std::max(m_nScale, 0));
}

void CPreviewView::ShowActualSize(const Frame& frame, const QPoint& areaPoint)
{
    // Read before the scale changes, because PictureAt uses the current scale and corner.
    const QPointF picturePoint = PictureAt(frame, areaPoint);
    m_nScale = kActualSize;
    Centre(frame, picturePoint, areaPoint);
}

void CPreviewView::Toggle(const Frame& frame, const QPoint& areaPoint)
{
    if (IsFitted())
        ShowActualSize(frame, areaPoint);
    else
        Fit();
}

void CPreviewView::Zoom(const Frame& frame, int nSteps, const QPoint& areaPoint)
{
    const double fFit = FitScale(frame);
    int nScale = m_nScale;
    if (nScale < 0) {
        if (nSteps <= 0)
            return;
        // The first step is the smallest scale that shows more than the fit.
        nScale = 0;
        while (nScale < kScaleCount - 1 && ScaleOf(nScale) <= fFit)
            ++nScale;
        // The fit already enlarges as much as the largest step, so the view stays fitted.
        if (ScaleOf(nScale) <= fFit)
            return;
        // Entering the table used up one step: with a fit of 0.3, two steps go to 1/3 and then
        // 1/2.
        nSteps -= 1;
    }
    // The lower limit is -1 rather than 0, so stepping below the smallest scale ends in the fit.
    nScale = std::clamp(nScale + nSteps, -1, kScaleCount - 1);
    if (nScale < 0 || ScaleOf(nScale) <= fFit) {
        Fit();
        return;
    }
    const QPointF picturePoint = PictureAt(frame, areaPoint);
    m_nScale = nScale;
    Centre(frame, picturePoint, areaPoint);
}

bool CPreviewView::Pan(const Frame& frame, const QPoint& deltaArea)
{
    if (IsFitted())
        return false;
    const QPointF before = m_corner;
    // The corner moves against the drag: 10 logical pixels at dpr 2 and scale 1/2 are 40 picture
    // pixels.
    m_corner -= QPointF(deltaArea) * frame.dpr / Scale();
    Clamp(frame);
    // False when the picture is already against its edge; a zero delta just clamps the corner
    // again, as after a resize.
    return m_corner != before;
}

bool CPreviewView::CanPan(const Frame& frame) const
{
    if (IsFitted() || frame.picture.isEmpty())
        return false;
    const QSize device = frame.Device();
    return frame.picture.width() * Scale() > device.width() || frame.picture.height() * Scale() > device.height();
}

void CPreviewView::Clamp(const Frame& frame)
{
    const QSize device = frame.Device();
    const double fVisibleX = device.width() / Scale();
    const double fVisibleY = device.height() / Scale();
    // At 1/2, a 4000 pixel wide picture in 800 device pixels shows 1600, so the corner stays
    // within 0 to 2400. The inner max holds it at 0 when the whole width is visible.
    m_corner.setX(std::clamp(m_corner.x(), 0.0, std::max(0.0, frame.picture.width() - fVisibleX)));
    m_corner.setY(std::clamp(m_corner.y(), 0.0, std::max(0.0, frame.picture.height() - fVisibleY)));
}

CPreviewView::Placement CPreviewView::Place(const Frame& frame) const
{
    const QSize device = frame.Device();
    const ScaleStep step = kScales[std::max(m_nScale, 0)];
    Placement placement;
    // Along each axis: centred when the scaled picture is smaller than the area, otherwise
    // the area is covered from the view's corner on.
    auto axis = [&](int nPicture, int nDevice, double fCorner, int* pOffset, int* pLength, int* pFirst) {
        // Multiplied in 64 bits before dividing, which keeps fractions such as 2/3 exact; at least
        // one pixel remains of a very thin picture.
        const int nScaled = std::max(1, static_cast<int>(static_cast<int64_t>(nPicture) * step.nNum / step.nDen));
        if (nScaled <= nDevice) {
            *pOffset = (nDevice - nScaled) / 2;
            *pLength = nScaled;
            *pFirst = 0;
        } else {
            *pOffset = 0;
            *pLength = nDevice;
            *pFirst = std::clamp(static_cast<int>(std::floor(fCorner)), 0, nPicture - 1);
        }
    };
    int x = 0, y = 0, w = 0, h = 0, nFirstX = 0, nFirstY = 0;
    axis(frame.picture.width(), device.width(), m_corner.x(), &x, &w, &nFirstX);
    axis(frame.picture.height(), device.height(), m_corner.y(), &y, &h, &nFirstY);
    placement.device = QRect(x, y, w, h);
    placement.first = QPoint(nFirstX, nFirstY);
    return placement;
}

QRect CPreviewView::PictureRect(const Frame& frame) const
{
    if (IsFitted())
        return FitRect(frame.picture.width(), frame.picture.height(), frame.area.width(), frame.area.height());
    const QRectF device(Place(frame).device);
    // Rounded outwards, so the logical rectangle covers each device pixel of the picture even when
    // an edge falls between logical pixels.
    return QRectF(device.topLeft() / frame.dpr, device.size() / frame.dpr).toAlignedRect();
}

QPointF CPreviewView::PictureAt(const Frame& frame, const QPoint& areaPoint) const
{
    if (IsFitted()) {
        const QRect rect = PictureRect(frame);
        // A picture too thin for the area can fit to zero width or height, which must not become a
        // divisor below.
        if (rect.isEmpty())
            return QPointF();
        return QPointF(static_cast<double>(areaPoint.x() - rect.x()) * frame.picture.width() / rect.width(),
                       static_cast<double>(areaPoint.y() - rect.y()) * frame.picture.height() / rect.height());
    }
    const Placement placement = Place(frame);
    const QPointF device = QPointF(areaPoint) * frame.dpr - QPointF(placement.device.topLeft());
    // Within an axis that overflows, the corner's fraction of a pixel counts too.
    const double fX = placement.device.x() > 0 ? placement.first.x() : m_corner.x();
    const double fY = placement.device.y() > 0 ? placement.first.y() : m_corner.y();
    return QPointF(fX, fY) + device / Scale();
}

void CPreviewView::Centre(const Frame& frame, const QPointF& picturePoint, const QPoint& areaPoint)
{
    // PictureAt solved for the corner: picture point 2000 under area point 400 at scale 1 and dpr
    // 1 gives 1600. Near an edge the clamp wins and the point shifts.
    m_corner = picturePoint - QPointF(areaPoint) * frame.dpr / Scale();
    Clamp(frame);
}

CPreviewView::Target CPreviewView::TargetOf(const Frame& frame) const
{
    Target target;
    const QSize device = frame.Device();
    if (IsFitted()) {
        // Painting converts the same logical rectangle in the same way, so the pixels written here
        // are the ones it copies over the frame.
        target.device = DeviceRectOf(PictureRect(frame), frame.dpr);
        if (!target.device.isEmpty())
            target.spans = FittedSpans(frame.picture.width(), frame.picture.height(), target.device.width(),
                                       target.device.height());
    } else {
        const Placement placement = Place(frame);
        const ScaleStep step = kScales[std::max(m_nScale, 0)];
        target.device = placement.device;
        target.spans = ScaledSpans(frame.picture.width(), frame.picture.height(), placement.first.x(),
                                   placement.first.y(), step.nNum, step.nDen, target.device.width(),
                                   target.device.height());
    }
    // Nothing outside the surface is ever written.
    if (target.device.isEmpty() || !QRect(QPoint(0, 0), device).contains(target.device))
        target = Target();
    return target;
}

void CPreviewView::Render(const BITMAP& bm, const Frame& frame, QImage* pSurface) const
{
    const Target target = TargetOf(frame);
    // Empty spans mean there is nothing to draw. A surface of another size would not match the
    // offsets computed for this frame, so it is left untouched.
    if (target.spans.rowStart.empty() || pSurface->size() != frame.Device())
        return;
    ReducePreview(bm.bmBits, bm.bmWidth, bm.bmHeight, target.spans, target.Bits(pSurface),
                  static_cast<size_t>(pSurface->bytesPerLine()));
}
