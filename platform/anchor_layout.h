// A template's layout kept as its window grows: one control takes the new room, the controls
// below it move down with the bottom edge (those right of a column also with the right edge),
// and the controls lying inside it stay centred in it. Sizes other than the stretching
// control's are the controls' own. A window lower than the template takes the height from
// the stretching control alone (the window's minimum keeps it from vanishing).
#pragma once

#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

class CAnchorLayout {
public:
    // Takes the window's children where they are now, at the window's present (smallest) size.
    void Capture(QWidget* pWindow, QWidget* pStretch, int nRightColumnX);
    // Places them for a window of the given size; nothing before Capture.
    void Arrange(const QSize& windowSize);

private:
    enum class Anchor { Stretch, Centre, Bottom, BottomRight, Fixed };
    struct Placed {
        QPointer<QWidget> pWidget;
        QPoint origin;  // at the captured size
        Anchor anchor;
    };
    std::vector<Placed> m_items;
    QSize m_base;
    QSize m_stretchBase;
};
