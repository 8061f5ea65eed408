// A group of automatic radio buttons as a dialog keyboard knows it: one Tab stop (the
// checked button, or the first when none is) and the arrow keys moving the focus within
// the group; Space (or Enter) chooses the focused button.
#pragma once

#include <QPushButton>

class QButtonGroup;

// A radio button with a push button's look; a screen reader is told it is a radio button.
class CPushRadio : public QPushButton {
    Q_OBJECT
public:
    CPushRadio(const QString& strText, QWidget* pParent);

protected:
    void paintEvent(QPaintEvent* pEvent) override;
};

// Call once the group holds its buttons, in tab order.
void MakeOneTabStop(QButtonGroup* pGroup);
