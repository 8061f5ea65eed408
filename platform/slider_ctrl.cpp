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
    // A trackbar takes Up and Page Up towards its minimum, Down and Page Down towards its
    // maximum; the slider would do the opposite.
    const int nBefore = value();
    int nKey = 0;
    switch (pEvent->key()) {
    case Qt::Key_Up: nKey = Qt::Key_Down; break;
    case Qt::Key_Down: nKey = Qt::Key_Up; break;
    case Qt::Key_PageUp: nKey = Qt::Key_PageDown; break;
    case Qt::Key_PageDown: nKey = Qt::Key_PageUp; break;
    default: break;
    }
    if (nKey == 0) {
        QSlider::keyPressEvent(pEvent);
    } else {
        QKeyEvent swapped(pEvent->type(), nKey, pEvent->modifiers(), pEvent->text(), pEvent->isAutoRepeat(),
                          static_cast<quint16>(pEvent->count()));
        QSlider::keyPressEvent(&swapped);
        pEvent->setAccepted(swapped.isAccepted());
    }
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
