#include "platform/menu_bar.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

#include "platform/translation.h"

QMenuBar* CreateMenuBar(QWidget* pWindow, const MenuTemplate& menu, const std::function<void(unsigned)>& fnCommand,
                        const std::function<void()>& fnOpening, std::map<unsigned, QAction*>* pItems)
{
    auto* pBar = new QMenuBar(pWindow);
    // Never the desktop's global menu: the window keeps its commands where they are seen.
    pBar->setNativeMenuBar(false);
    for (int i = 0; i < menu.nPopups; ++i) {
        const MenuPopupTemplate& popup = menu.pPopups[i];
        QMenu* pMenu = pBar->addMenu(AfxText(popup.pszText));
        QObject::connect(pMenu, &QMenu::aboutToShow, pWindow, fnOpening);
        for (int j = 0; j < popup.nItems; ++j) {
            const MenuItemTemplate& item = popup.pItems[j];
            if (item.nId == 0) {
                pMenu->addSeparator();
                continue;
            }
            QAction* pAction = pMenu->addAction(AfxText(item.pszText));
            pAction->setCheckable(item.bCheckable);
            if (item.pszKeys) {
                pAction->setShortcut(QKeySequence(QString::fromUtf8(item.pszKeys)));
                // Shown, and taken while the menu is open; elsewhere the window's own key
                // handling gives the command, so that an edit box's own undo comes first.
                pAction->setShortcutContext(Qt::WidgetShortcut);
            }
            const unsigned nId = item.nId;
            QObject::connect(pAction, &QAction::triggered, pWindow, [fnCommand, nId] { fnCommand(nId); });
            if (pItems)
                (*pItems)[nId] = pAction;
        }
    }
    return pBar;
}
