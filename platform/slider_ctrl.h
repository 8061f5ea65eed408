// A trackbar that reports the end of a mouse capture, as its notification does.
#pragma once

#include <QSlider>

class CSliderCtrl : public QSlider {
    Q_OBJECT
public:
    explicit CSliderCtrl(QWidget* pParent = nullptr);
    // Sets the range without sending value notifications; the page follows the range.
    void SetRange(int nMin, int nMax);

signals:
    // After a thumb drag and after a click in the channel alike; keys and the wheel
    // capture nothing and send nothing.
    void releasedCapture();
    // While the thumb is dragged, at each new position.
    void thumbTrack();
    // A key moved the thumb and has been let go (a held key repeats first).
    void endTrack();

protected:
    void keyPressEvent(QKeyEvent* pEvent) override;
    void keyReleaseEvent(QKeyEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;

private:
    bool m_bKeyMoved = false;
};
