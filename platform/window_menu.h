// The window menu: what a window manager's system menu would hold. Linux window managers
// keep the real one, so a dialog shows this one itself (right click on free area, Alt+Space).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QPoint;
class QWidget;

class CMenu {
public:
    struct Item {
        unsigned nFlags;
        unsigned nId;
        std::string strText;
    };
    void AppendMenu(unsigned nFlags, unsigned nId = 0, const std::string& strText = {});
    // Sets or clears the item's check mark (MF_CHECKED or MF_UNCHECKED); the item's former
    // state, or -1 when no item has that number.
    int CheckMenuItem(unsigned nId, unsigned nCheck);
    // Lets the item be chosen (MF_ENABLED) or shows it dimmed (MF_GRAYED); as CheckMenuItem.
    int EnableMenuItem(unsigned nId, unsigned nEnable);
    const std::vector<Item>& Items() const { return m_items; }

private:
    // One flag of the item set from nValue; the item's former flag, or -1.
    int SetItemFlag(unsigned nId, unsigned nFlag, unsigned nValue);

    std::vector<Item> m_items;
};

// The menu a new window starts with: Close alone.
CMenu MakeWindowMenu();

// Shows the menu at a screen point until it closes; the chosen item's number, if any.
std::optional<unsigned> TrackMenu(const CMenu& menu, QWidget* pParent, const QPoint& globalPos);

// Makes Alt+Space on pWindow call fnOpen for as long as the window lives. Call it once per
// window: Qt fires neither of two equal shortcuts.
void InstallWindowMenuKey(QWidget* pWindow, std::function<void()> fnOpen);
