// A window's menu bar described as data, as a menu resource describes it: popups of items,
// each item a command number, its text with an access key, and the keys that give the same
// command. The keys are shown in the menu; the window itself handles them.
#pragma once

#include <functional>
#include <map>

class QAction;
class QMenuBar;
class QWidget;

struct MenuItemTemplate {
    unsigned nId;           // 0: a separator
    const char* pszText;    // UTF-8, "&" before the access key
    const char* pszKeys;    // as QKeySequence reads it ("Ctrl+O"), or null
    bool bCheckable = false;
};

struct MenuPopupTemplate {
    const char* pszText;
    const MenuItemTemplate* pItems;
    int nItems;
};

struct MenuTemplate {
    const MenuPopupTemplate* pPopups;
    int nPopups;
};

// Builds the bar in pWindow's language; a chosen item calls fnCommand with its number, an
// opening popup calls fnOpening first. The items by number, for check marks and dimming.
QMenuBar* CreateMenuBar(QWidget* pWindow, const MenuTemplate& menu, const std::function<void(unsigned)>& fnCommand,
                        const std::function<void()>& fnOpening, std::map<unsigned, QAction*>* pItems);
