/*
 * Records where a window's direct children sit around one stretching control, then places them
 * again shifted by the window's growth. Capture has to run first: Arrange works from the recorded
 * origins and base size, not from current positions, so repeated resizes don't add up.
 */
#include "platform/anchor_layout.h"

#include <algorithm>

void CAnchorLayout::Capture(QWidget* pWindow, QWidget* pStretch, int nRightColumnX)
{
    m_items.clear();
    m_base = pWindow->size();
    if (!pStretch)
        return;
    const QRect stretch = pStretch->geometry();
    m_stretchBase = stretch.size();
    for (QWidget* pChild : pWindow->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (pChild->isWindow())
            continue;
        const QRect rect = pChild->geometry();
        Anchor anchor = Anchor::Fixed;
        if (pChild == pStretch)
            anchor = Anchor::Stretch;
        else if (stretch.contains(rect))
            anchor = Anchor::Centre;
        else if (rect.top() >= stretch.bottom())
            anchor = rect.left() >= nRightColumnX ? Anchor::BottomRight : Anchor::Bottom;
        m_items.push_back({pChild, rect.topLeft(), anchor});
    }
}

void CAnchorLayout::Arrange(const QSize& windowSize)
{
    if (m_base.isEmpty())
        return;
    // Width growth stops at zero while dy may go negative. Captured at 400x300 and arranged at
    // 380x280, dx is 0 and dy is -20, so the stretching control loses 20 pixels of height.
    const int dx = std::max(0, windowSize.width() - m_base.width());
    const int dy = windowSize.height() - m_base.height();
    for (const Placed& item : m_items) {
        QWidget* pWidget = item.pWidget;
        if (!pWidget)
            continue;
        switch (item.anchor) {
        case Anchor::Stretch: pWidget->setGeometry(QRect(item.origin, m_stretchBase + QSize(dx, dy))); break;
        case Anchor::Centre: pWidget->move(item.origin + QPoint(dx / 2, dy / 2)); break;
        case Anchor::Bottom: pWidget->move(item.origin + QPoint(0, dy)); break;
        case Anchor::BottomRight: pWidget->move(item.origin + QPoint(dx, dy)); break;
        case Anchor::Fixed: break;
        }
    }
}
