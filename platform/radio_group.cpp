#include "platform/radio_group.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QKeyEvent>
#include <QObject>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

// What assistive technology reads of a push-like radio button: its text, the radio role,
// whether it is the chosen one, and one action that chooses it.
class CAccessiblePushRadio : public QAccessibleWidget {
public:
    explicit CAccessiblePushRadio(QWidget* pWidget) : QAccessibleWidget(pWidget, QAccessible::RadioButton) {}

    QString text(QAccessible::Text t) const override
    {
        QString strText = QAccessibleWidget::text(t);
        if (t == QAccessible::Name && strText.isEmpty())
            strText = Button()->text().remove(QLatin1Char('&'));
        return strText;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = Button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& strAction) override
    {
        if (strAction == pressAction())
            Button()->click();
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
};

QAccessibleInterface* PushRadioFactory(const QString& strClass, QObject* pObject)
{
    if (strClass == QLatin1String("CPushRadio") && pObject && pObject->isWidgetType())
        return new CAccessiblePushRadio(static_cast<QWidget*>(pObject));
    return nullptr;
}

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

// The arrow keys step the focus through the group in its order, wrapping at the ends. The
// button reached is not chosen: choosing one may ask a question, which waits for Space.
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
            break;
        }
        return true;
    }

private:
    QButtonGroup* m_pGroup;
};

}  // namespace

CPushRadio::CPushRadio(const QString& strText, QWidget* pParent) : QPushButton(strText, pParent)
{
    static const bool bInstalled = (QAccessible::installFactory(PushRadioFactory), true);
    (void)bInstalled;
    setCheckable(true);
    setAutoDefault(false);
}

void CPushRadio::paintEvent(QPaintEvent*)
{
    // The style keeps a frame's width free on either side of the label; a four-character
    // word on a button 29 dialog units wide needs that room.
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    QStyleOptionButton label = option;
    label.rect = rect().adjusted(1, 1, -1, -1);
    painter.drawControl(QStyle::CE_PushButtonLabel, label);
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

void MakeOneTabStop(QButtonGroup* pGroup)
{
    auto* pKeys = new CArrowKeys(pGroup);
    for (QAbstractButton* pButton : pGroup->buttons())
        pButton->installEventFilter(pKeys);
    QObject::connect(pGroup, &QButtonGroup::buttonToggled, pGroup, [pGroup] { MoveTabStop(pGroup); });
    MoveTabStop(pGroup);
}
