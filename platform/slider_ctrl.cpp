#include "platform/slider_ctrl.h"

#include <QMouseEvent>
#include <QSignalBlocker>

CSliderCtrl::CSliderCtrl(QWidget* pParent) : QSlider(Qt::Horizontal, pParent)
{
    setTickPosition(QSlider::NoTicks);
    setTracking(true);
}

void CSliderCtrl::SetRange(int nMin, int nMax)
{
    const QSignalBlocker blocker(this);
    setRange(nMin, nMax);
}

void CSliderCtrl::mouseReleaseEvent(QMouseEvent* pEvent)
{
    QSlider::mouseReleaseEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton)
        emit releasedCapture();
}
