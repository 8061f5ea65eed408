#include "platform/radio_group.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QObject>

namespace {

bool Reachable(const QAbstractButton* pButton)
{
    return pButton->isEnabled() && !pButton->isHidden();
}

// Gives the Tab stop to the checked button; every other one is reached by click or arrow.
void MoveTabStop(QButtonGroup* pGroup)
{
    QAbstractButton* pStop = pGroup->checkedButton();
    if (!pStop) {
        for (QAbstractButton* pButton : pGroup->buttons()) {
            if (Reachable(pButton)) {
                pStop = pButton;
                break;
            }
        }
    }
    for (QAbstractButton* pButton : pGroup->buttons())
        pButton->setFocusPolicy(pButton == pStop ? Qt::StrongFocus : Qt::ClickFocus);
}

// The arrow keys step through the group in its order, wrapping at the ends; the button
// reached is checked (with its notification) unless it already is.
class CArrowKeys : public QObject {
public:
    explicit CArrowKeys(QButtonGroup* pGroup) : QObject(pGroup), m_pGroup(pGroup) {}

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::KeyPress)
            return false;
        const auto* pKey = static_cast<QKeyEvent*>(pEvent);
        if ((pKey->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
            return false;
        int nStep = 0;
        switch (pKey->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            nStep = -1;
            break;
        case Qt::Key_Right:
        case Qt::Key_Down:
            nStep = 1;
            break;
        default:
            return false;
        }
        const QList<QAbstractButton*> buttons = m_pGroup->buttons();
        const qsizetype nCount = buttons.size();
        const qsizetype nFrom = buttons.indexOf(static_cast<QAbstractButton*>(pWatched));
        if (nFrom < 0)
            return false;
        for (qsizetype i = 1; i < nCount; ++i) {
            QAbstractButton* pNext = buttons[((nFrom + nStep * i) % nCount + nCount) % nCount];
            if (!Reachable(pNext))
                continue;
            pNext->setFocus(nStep < 0 ? Qt::BacktabFocusReason : Qt::TabFocusReason);
            if (!pNext->isChecked())
                pNext->click();
            break;
        }
        return true;
    }

private:
    QButtonGroup* m_pGroup;
};

}  // namespace

void MakeOneTabStop(QButtonGroup* pGroup)
{
    auto* pKeys = new CArrowKeys(pGroup);
    for (QAbstractButton* pButton : pGroup->buttons())
        pButton->installEventFilter(pKeys);
    QObject::connect(pGroup, &QButtonGroup::buttonToggled, pGroup, [pGroup] { MoveTabStop(pGroup); });
    MoveTabStop(pGroup);
}
