/*
 * Keeps a window menu as a plain list of items and builds a temporary QMenu from it each time it
 * is shown. Check marks and dimming are bits in the list, so a change shows at the next TrackMenu.
 */
#include "platform/window_menu.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QShortcut>

#include <utility>

#include "platform/translation.h"
#include "platform/win_types.h"

void CMenu::AppendMenu(unsigned nFlags, unsigned nId, const std::string& strText)
{
    m_items.push_back({nFlags, nId, strText});
}

int CMenu::SetItemFlag(unsigned nId, unsigned nFlag, unsigned nValue)
{
    for (Item& item : m_items) {
        // Separators have number 0 by default and must not match a search for it. Of several items
        // with one number, the first is changed.
        if (item.nId != nId || (item.nFlags & MF_SEPARATOR))
            continue;
        const int nFormer = static_cast<int>(item.nFlags & nFlag);
        // Only the bits of nFlag change: checking a dimmed item turns 0x0001 into 0x0009 and
        // returns 0, its former check state.
        item.nFlags = (item.nFlags & ~nFlag) | (nValue & nFlag);
        return nFormer;
    }
    return -1;
}

int CMenu::CheckMenuItem(unsigned nId, unsigned nCheck)
{
    return SetItemFlag(nId, MF_CHECKED, nCheck);
}

int CMenu::EnableMenuItem(unsigned nId, unsigned nEnable)
{
    return SetItemFlag(nId, MF_GRAYED, nEnable);
}

CMenu MakeWindowMenu()
{
    CMenu menu;
    menu.AppendMenu(MF_STRING, SC_CLOSE, "閉じる(&C)");
    return menu;
}

std::optional<unsigned> TrackMenu(const CMenu& menu, QWidget* pParent, const QPoint& globalPos)
{
    QMenu popup(pParent);
    for (const CMenu::Item& item : menu.Items()) {
        if (item.nFlags & MF_SEPARATOR) {
            popup.addSeparator();
        } else {
            // Translated only on showing; the list keeps the source text.
            QAction* pAction = popup.addAction(AfxText(item.strText));
            pAction->setData(item.nId);
            pAction->setEnabled(!(item.nFlags & MF_GRAYED));
            // As on Windows, an unchecked item shows no box: only a set mark is drawn.
            if (item.nFlags & MF_CHECKED) {
                pAction->setCheckable(true);
                pAction->setChecked(true);
            }
        }
    }
    // Taken from the menu's signal: exec returns nothing for an item triggered otherwise.
    QAction* pChosen = nullptr;
    QObject::connect(&popup, &QMenu::triggered, &popup, [&pChosen](QAction* pAction) { pChosen = pAction; });
    // Runs its own event loop until the menu closes, so the captured pChosen outlives every use.
    popup.exec(globalPos);
    if (!pChosen)
        return std::nullopt;
    // The action belongs to popup, so its number is read before popup is destroyed.
    return pChosen->data().toUInt();
}

void InstallWindowMenuKey(QWidget* pWindow, std::function<void()> fnOpen)
{
    // A child of the window, and so destroyed with it.
    auto* pKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), pWindow);
    QObject::connect(pKey, &QShortcut::activated, pWindow, std::move(fnOpen));
}
