/*
 * Lets QLineEdit finish its own focus-out work before killFocus reaches any connected handler.
 */
#include "platform/edit_ctrl.h"

#include <QFocusEvent>

CEdit::CEdit(QWidget* pParent) : QLineEdit(pParent) {}

void CEdit::focusOutEvent(QFocusEvent* pEvent)
{
    QLineEdit::focusOutEvent(pEvent);
    if (pEvent->reason() != Qt::PopupFocusReason)
        emit killFocus();
}
