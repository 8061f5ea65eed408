// An edit box that reports losing the keyboard focus, as its notification does.
#pragma once

#include <QLineEdit>

class CEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit CEdit(QWidget* pParent = nullptr);

signals:
    // The focus went to another control or window; a popup menu opening over the box
    // takes nothing away.
    void killFocus();

protected:
    void focusOutEvent(QFocusEvent* pEvent) override;
};
