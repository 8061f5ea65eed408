// The dialog base: a window built from a template, with data exchange, notifications
// routed to member handlers, posted messages, file drops and a window menu of its own.
#pragma once

#include <QBasicTimer>
#include <QDialog>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog_template.h"
#include "platform/dialog_units.h"
#include "platform/menu_bar.h"
#include "platform/win_types.h"
#include "platform/window_menu.h"

class CDataExchange;
class QAction;
class QKeyEvent;
class QMenuBar;
class QPainter;

// The files of one drop, full local paths in the order given.
class CDropFiles {
public:
    explicit CDropFiles(std::vector<std::string> files) : m_files(std::move(files)) {}
    size_t GetCount() const { return m_files.size(); }
    const std::string& GetFile(size_t nIndex) const { return m_files[nIndex]; }

private:
    std::vector<std::string> m_files;
};

class CDialog : public QDialog {
    Q_OBJECT
public:
    explicit CDialog(const DialogTemplate& dialogTemplate, QWidget* pParent = nullptr);
    ~CDialog() override;

    // Builds the window, initialises it and runs it; returns the EndDialog result.
    virtual int DoModal();
    // Builds and initialises the window without running it (the caller shows it); again
    // after DestroyWindow, as a new window with a new window menu.
    bool Create();
    // Runs OnDestroy while the controls exist, then removes them.
    void DestroyWindow();
    void EndDialog(int nResult);

    // Saving direction reads and validates the controls into the members; FALSE when a
    // check failed (its message has been shown). Notifications are held back meanwhile.
    bool UpdateData(bool bSaveAndValidate = true);

    QWidget* GetDlgItem(int nId) const;
    template <class T>
    T* GetDlgItemAs(int nId) const { return qobject_cast<T*>(GetDlgItem(nId)); }
    void ShowDlgItem(int nId, bool bShow);
    // Checks a radio button as a program would: no notification.
    void CheckDlgButton(int nId, int nCheck);

    // Queues a message; each one reaches its handler once, in order.
    void PostMessage(unsigned nMsg, WPARAM wParam = 0, LPARAM lParam = 0);
    // Hands every message posted so far to its handler now, in order.
    void DeliverPostedMessages();

    // Calls OnTimer(nIdEvent) every nElapse milliseconds until killed; setting a running
    // timer again starts its wait anew.
    void SetTimer(unsigned nIdEvent, unsigned nElapse);
    void KillTimer(unsigned nIdEvent);
    // A button command as the button itself would give it (IDOK, IDCANCEL fall back to
    // OnOK, OnCancel when the dialog maps no handler).
    void SendCommand(int nId);

    CMenu* GetSystemMenu() { return &m_systemMenu; }
    // Opens the window menu at a screen point; the chosen item goes to OnSysCommand.
    void TrackSystemMenu(const QPoint& globalPos);
    // Opens it beside the control that has the focus, as the Menu key and Shift+F10 do.
    void TrackSystemMenuAtFocus();

    // The menu bar the window is made with, above the template's controls, which move down
    // by its height. Set before the window is made; the template must outlive the window.
    void SetMenu(const MenuTemplate* pMenu) { m_pMenuTemplate = pMenu; }
    QMenuBar* GetMenuBar() const { return m_pMenuBar; }
    // The bar's item: checked (MF_CHECKED or MF_UNCHECKED), or enabled (MF_ENABLED or MF_GRAYED).
    void CheckMenuItem(unsigned nId, unsigned nCheck);
    void EnableMenuItem(unsigned nId, unsigned nEnable);
    // Opens the bar's first popup, as F10 does.
    void OpenMenuBar();

    QRect MapDialogRect(int x, int y, int cx, int cy) const;
    // The caption of the input checks' messages: the application's name unless the window
    // gives its messages one caption of its own.
    virtual std::string MessageCaption() const;
    int ModalResult() const { return m_nModalResult; }

protected:
    virtual bool OnInitDialog();
    virtual void DoDataExchange(CDataExchange*) {}
    virtual void OnOK();
    virtual void OnCancel();
    virtual void OnSysCommand(unsigned nId, LPARAM lParam);
    // A menu bar item chosen: the button of that number when the window maps one, and
    // otherwise the window menu's command of that number.
    virtual void OnMenuCommand(unsigned nId);
    virtual void OnDestroy() {}
    virtual void OnPaint() {}
    virtual void OnDropFiles(const CDropFiles&) {}
    // Files dragged into the window, before they are dropped (or taken away again).
    virtual void OnDragEnterFiles(const CDropFiles&) {}
    virtual void OnTimer(unsigned) {}
    // The left button pressed and let go over the window itself (not over a control that
    // takes the mouse), in window coordinates.
    virtual void OnLButtonDown(const QPoint&) {}
    virtual void OnLButtonUp(const QPoint&) {}
    virtual void OnLButtonDblClk(const QPoint&) {}
    // Another button pressed or let go over the window itself.
    virtual void OnOtherButton(bool /*bDown*/) {}
    // The mouse moved with the left button held since a press over the window itself.
    virtual void OnMouseMove(const QPoint&) {}
    // The wheel turned over the window itself by nDelta (120 a notch, positive away from
    // the user); true when taken.
    virtual bool OnMouseWheel(Qt::KeyboardModifiers /*modifiers*/, int /*nDelta*/, const QPoint&) { return false; }
    // The window menu or a popup of the menu bar is about to open.
    virtual void OnEnterMenuLoop() {}
    // The window's client area has a new size.
    virtual void OnSize(int /*cx*/, int /*cy*/) {}
    // Every key press and release meant for the window or any of its controls, before the
    // control sees it; true keeps it from the control.
    virtual bool PreTranslateKey(const QKeyEvent&) { return false; }
    // The tool tip of a control, asked for each time the tip is about to show; nothing
    // shows no tip.
    virtual std::optional<std::string> OnNeedToolTipText(int) { return std::nullopt; }

    // The painter of the paint in progress; only valid inside OnPaint.
    QPainter* PaintDC() const { return m_pPaintDC; }

    // The message map: handlers by notification and control, and by private message.
    template <class T>
    void MapNotify(Notify code, int nId, void (T::*pfnHandler)())
    {
        m_notifyMap[{code, nId}] = [this, pfnHandler] { (static_cast<T*>(this)->*pfnHandler)(); };
    }
    // One handler for several controls, told which control sent the notification.
    template <class T>
    void MapNotify(Notify code, int nId, void (T::*pfnHandler)(int))
    {
        m_notifyMap[{code, nId}] = [this, pfnHandler, nId] { (static_cast<T*>(this)->*pfnHandler)(nId); };
    }
    template <class T>
    void MapMessage(unsigned nMsg, LRESULT (T::*pfnHandler)(WPARAM, LPARAM))
    {
        m_messageMap[nMsg] = [this, pfnHandler](WPARAM w, LPARAM l) {
            return (static_cast<T*>(this)->*pfnHandler)(w, l);
        };
    }

    bool event(QEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void closeEvent(QCloseEvent* pEvent) override;
    void contextMenuEvent(QContextMenuEvent* pEvent) override;
    void dragEnterEvent(QDragEnterEvent* pEvent) override;
    void dragMoveEvent(QDragMoveEvent* pEvent) override;
    void dropEvent(QDropEvent* pEvent) override;
    void paintEvent(QPaintEvent* pEvent) override;
    void timerEvent(QTimerEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;
    void mouseReleaseEvent(QMouseEvent* pEvent) override;
    void mouseDoubleClickEvent(QMouseEvent* pEvent) override;
    void mouseMoveEvent(QMouseEvent* pEvent) override;
    void wheelEvent(QWheelEvent* pEvent) override;
    void resizeEvent(QResizeEvent* pEvent) override;
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

public slots:
    void accept() override;
    void reject() override;

private:
    void OnControlNotify(Notify code, int nId);
    bool IsFreeArea(const QPoint& pos) const;
    // The number of the control that holds pWidget (the control itself or a part of it).
    std::optional<int> ControlOf(const QObject* pWidget) const;
    bool ShowToolTip(QObject* pWatched, QEvent* pEvent);
    // The menu keys every window has: F10 for the bar, the Menu key and Shift+F10 for the
    // window menu. True when the key was one of them.
    bool TakeMenuKey(const QEvent* pEvent);
    void AttachMenuBar();
    // Runs a handler; nothing thrown may reach Qt's event loop.
    void Guard(const std::function<void()>& fn);

    const DialogTemplate& m_template;
    DialogBaseUnits m_units{};
    std::map<int, QWidget*> m_controls;
    std::map<std::pair<Notify, int>, std::function<void()>> m_notifyMap;
    std::map<unsigned, std::function<LRESULT(WPARAM, LPARAM)>> m_messageMap;
    std::map<unsigned, QBasicTimer> m_timers;
    CMenu m_systemMenu = MakeWindowMenu();
    const MenuTemplate* m_pMenuTemplate = nullptr;
    QMenuBar* m_pMenuBar = nullptr;
    std::map<unsigned, QAction*> m_menuItems;
    int m_nNotifyLock = 0;  // notifications are held back while above 0
    int m_nModalResult = 0;
    bool m_bCreated = false;
    bool m_bRunning = false;
    QPainter* m_pPaintDC = nullptr;

    friend class CDataExchange;
};
