#include "platform/slider_ctrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalBlocker>

#include <algorithm>

CSliderCtrl::CSliderCtrl(QWidget* pParent) : QSlider(Qt::Horizontal, pParent)
{
    setTickPosition(QSlider::NoTicks);
    setTracking(true);
    SetRange(0, 100);
    connect(this, &QSlider::sliderMoved, this, &CSliderCtrl::thumbTrack);
}

void CSliderCtrl::SetRange(int nMin, int nMax)
{
    const QSignalBlocker blocker(this);
    setRange(nMin, nMax);
    // A trackbar pages by a fifth of its range.
    setPageStep(std::max(1, (nMax - nMin) / 5));
}

void CSliderCtrl::mouseReleaseEvent(QMouseEvent* pEvent)
{
    QSlider::mouseReleaseEvent(pEvent);
    if (pEvent->button() == Qt::LeftButton)
        emit releasedCapture();
}

void CSliderCtrl::keyPressEvent(QKeyEvent* pEvent)
{
    // The directions of every Qt and GTK slider: Up and Page Up raise the value.
    const int nBefore = value();
    QSlider::keyPressEvent(pEvent);
    if (value() != nBefore)
        m_bKeyMoved = true;
}

void CSliderCtrl::keyReleaseEvent(QKeyEvent* pEvent)
{
    QSlider::keyReleaseEvent(pEvent);
    // A held key sends repeated presses and releases; only the last release ends the move.
    if (pEvent->isAutoRepeat() || !m_bKeyMoved)
        return;
    m_bKeyMoved = false;
    emit endTrack();
}
