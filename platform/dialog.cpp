/*
 * Runs a template-based dialog on top of QDialog in the style of Windows message handling. Create
 * builds the controls, routes their notifications to OnControlNotify and calls OnInitDialog;
 * DoModal adds the event loop and DestroyWindow takes the controls down again, so one object can
 * be shown repeatedly. Clicks, Enter, Escape and the close box meet in SendCommand, which prefers
 * a registered handler over OnOK and OnCancel. Overridable handlers are called through Guard,
 * which stops their exceptions before they reach Qt. Two pieces of state decide whether
 * notifications get through: m_bCreated and the lock counter held during UpdateData.
 */
#include "platform/dialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimerEvent>
#include <QToolTip>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QUrl>
#include <QWheelEvent>
#include <QResizeEvent>

#include <cstdio>
#include <exception>
#include <optional>

#include "platform/control_factory.h"
#include "platform/data_exchange.h"
#include "platform/win_app.h"

namespace {

// Registered at run time, so the number can't collide with another custom event type registered
// the same way.
const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

// Carries one posted message through Qt's event queue to CDialog::event, where the message map
// picks its handler.
class CPostedMessage : public QEvent {
public:
    CPostedMessage(unsigned nMsg, WPARAM wParam, LPARAM lParam)
        : QEvent(kPostedMessageEvent), m_nMsg(nMsg), m_wParam(wParam), m_lParam(lParam)
    {
    }
    unsigned m_nMsg;
    WPARAM m_wParam;
    LPARAM m_lParam;
};

// Holds back control notifications for its lifetime, however the scope is left.
class CNotifyLock {
public:
    explicit CNotifyLock(int& nLock) : m_nLock(nLock) { ++m_nLock; }
    ~CNotifyLock() { --m_nLock; }
    CNotifyLock(const CNotifyLock&) = delete;
    CNotifyLock& operator=(const CNotifyLock&) = delete;

private:
    // A counter rather than a flag: if a handler starts an exchange inside another, leaving the
    // inner one must not let notifications through early.
    int& m_nLock;
};

// The local files among dragged or dropped addresses, in their order.
std::vector<std::string> LocalFiles(const QList<QUrl>& urls)
{
    std::vector<std::string> files;
    for (const QUrl& url : urls)
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    return files;
}

}  // namespace

// Sets only the window's frame and its menu key. The controls don't exist until Create, so
// GetDlgItem returns null before that.
CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* pParent)
    : QDialog(pParent), m_template(dialogTemplate)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    // Made with the dialog, not with its controls: a second key would silence both.
    InstallWindowMenuKey(this, [this] { TrackSystemMenu(mapToGlobal(QPoint(0, 0))); });
}

CDialog::~CDialog() = default;

// Returns the value given to EndDialog, or -1 when Create fails. The result is kept in a member,
// so it survives DestroyWindow.
int CDialog::DoModal()
{
    if (!Create())
        return -1;
    m_bRunning = true;
    exec();
    m_bRunning = false;
    DestroyWindow();
    return m_nModalResult;
}

// Does nothing on a second call while the window exists. The order inside matters: controls, then
// the menu bar that pushes them down, then the event filters that have to cover both, and
// OnInitDialog last.
bool CDialog::Create()
{
    if (m_bCreated)
        return true;
    m_units = ApplyDialogTemplate(this, m_template);
    m_controls = CreateDialogControls(this, m_template, m_units,
                                      [this](Notify code, int nId) { OnControlNotify(code, nId); });
    AttachMenuBar();
    // Keys pass the window first, whichever of its controls has the focus.
    installEventFilter(this);
    // The search is recursive, so the line edit inside a combo box is covered too. A widget added
    // later, for instance in OnInitDialog, does not get the filter from here.
    for (QWidget* pChild : findChildren<QWidget*>())
        pChild->installEventFilter(this);
    // Set before OnInitDialog so that changes made there outside UpdateData already reach the
    // handlers; signals sent while the controls were being built were dropped.
    m_bCreated = true;
    // OnInitDialog returns false when it has placed the focus itself. If it throws, the value
    // stays true and the default focus applies.
    bool bDefaultFocus = true;
    Guard([&] { bDefaultFocus = OnInitDialog(); });
    if (bDefaultFocus) {
        for (int i = 0; i < m_template.nItems; ++i) {
            const DialogItemTemplate& item = m_template.pItems[i];
            // Tests isHidden, not isVisible: the window isn't shown yet, so isVisible would be
            // false for its children, whereas isHidden tells only of controls hidden on purpose.
            if ((item.nStyle & WS_TABSTOP) && GetDlgItem(item.nId) && !GetDlgItem(item.nId)->isHidden()) {
                GetDlgItem(item.nId)->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return true;
}

// Takes the window down but keeps the object, so Create can build it again. A call without a
// window is ignored.
void CDialog::DestroyWindow()
{
    if (!m_bCreated)
        return;
    // Runs while the controls still exist, so a handler can read them one last time.
    Guard([this] { OnDestroy(); });
    // Cleared before the deletions, because removing a focused control sends notifications that
    // OnControlNotify must now drop.
    m_bCreated = false;
    // Destroying the entries stops their timers, so none fires into the dismantled window.
    m_timers.clear();
    hide();
    // Only direct children are deleted by hand; each takes its own descendants along. Button
    // groups aren't widgets, hence the second loop. Left in place, they would be found again by
    // the next Create.
    for (QWidget* pChild : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete pChild;
    for (QButtonGroup* pGroup : findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
        delete pGroup;
    m_controls.clear();
    m_pMenuBar = nullptr;  // deleted with the other children
    m_menuItems.clear();
    // The next window starts with its own menu, as a new window gets a fresh system menu.
    m_systemMenu = MakeWindowMenu();
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    // Inside DoModal the base class's done ends the event loop. A window shown without DoModal has
    // no loop of its own to end and is only hidden; its controls stay until DestroyWindow.
    if (m_bRunning)
        QDialog::done(nResult);
    else
        hide();
}

// True copies controls to members, false the other way. Returns false after a failed check, whose
// message has been shown by then.
bool CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    // Writing to controls fires their change signals, and a failed check moves the focus; the lock
    // keeps both from running handlers in the middle of an exchange. It is released on exceptions
    // as well.
    const CNotifyLock lock(m_nNotifyLock);
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        return false;
    }
    return true;
}

QWidget* CDialog::GetDlgItem(int nId) const
{
    const auto it = m_controls.find(nId);
    return it == m_controls.end() ? nullptr : it->second;
}

void CDialog::ShowDlgItem(int nId, bool bShow)
{
    if (QWidget* pControl = GetDlgItem(nId))
        pControl->setVisible(bShow);
}

void CDialog::CheckDlgButton(int nId, int nCheck)
{
    if (auto* pButton = GetDlgItemAs<QAbstractButton>(nId)) {
        // Keeps a check made by the program from looking like the user's. Values other than
        // BST_CHECKED uncheck, but Qt refuses to uncheck the active button of an exclusive group;
        // check another one there.
        const QSignalBlocker blocker(pButton);
        pButton->setChecked(nCheck == BST_CHECKED);
    }
}

// Returns at once; the handler runs when the event loop gets to it or DeliverPostedMessages is
// called. Qt owns the event from here and deletes it after delivery.
void CDialog::PostMessage(unsigned nMsg, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication::postEvent(this, new CPostedMessage(nMsg, wParam, lParam));
}

// Runs the waiting messages of this dialog now, in the order posted. The type filter leaves other
// queued events, such as repaints, where they are.
void CDialog::DeliverPostedMessages()
{
    QCoreApplication::sendPostedEvents(this, kPostedMessageEvent);
}

// Setting a timer whose number is already in use restarts it with the new interval instead of
// adding a second one.
void CDialog::SetTimer(unsigned nIdEvent, unsigned nElapse)
{
    m_timers[nIdEvent].start(static_cast<int>(nElapse), this);
}

void CDialog::KillTimer(unsigned nIdEvent)
{
    // Removing the entry destroys the timer, which stops it; an unknown number has no effect.
    m_timers.erase(nIdEvent);
}

// Carries out a command number. A registered click handler replaces the built-in OnOK or OnCancel
// completely, so such a handler has to end the dialog itself. Other numbers without a handler do
// nothing.
void CDialog::SendCommand(int nId)
{
    const auto it = m_notifyMap.find({Notify::Clicked, nId});
    if (it != m_notifyMap.end()) {
        Guard(it->second);
        return;
    }
    if (nId == IDOK)
        Guard([this] { OnOK(); });
    else if (nId == IDCANCEL)
        Guard([this] { OnCancel(); });
}

void CDialog::TrackSystemMenu(const QPoint& globalPos)
{
    // Called before the menu opens, so a handler can still check or grey its entries.
    Guard([this] { OnEnterMenuLoop(); });
    if (const std::optional<unsigned> nId = TrackMenu(m_systemMenu, this, globalPos))
        Guard([&] { OnSysCommand(*nId, 0); });
}

void CDialog::TrackSystemMenuAtFocus()
{
    // Below the focused control's top left corner, where the eye already is.
    const QWidget* pFocus = focusWidget();
    if (!pFocus || pFocus == this || !pFocus->isVisible())
        TrackSystemMenu(mapToGlobal(QPoint(0, 0)));
    else
        TrackSystemMenu(pFocus->mapToGlobal(QPoint(0, pFocus->height())));
}

void CDialog::AttachMenuBar()
{
    if (!m_pMenuTemplate)
        return;
    m_pMenuBar = CreateMenuBar(
        this, *m_pMenuTemplate, [this](unsigned nId) { Guard([this, nId] { OnMenuCommand(nId); }); },
        [this] { Guard([this] { OnEnterMenuLoop(); }); }, &m_menuItems);
    // With a bar 22 pixels high, a control at y 10 moves to 32 and a window 300 high grows to 322,
    // so the controls keep the room they had.
    const int nBar = m_pMenuBar->sizeHint().height();
    // Every control, with a number or without, keeps its place below the bar.
    for (QWidget* pChild : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (pChild != m_pMenuBar && !pChild->isWindow())
            pChild->move(pChild->pos() + QPoint(0, nBar));
    m_pMenuBar->setGeometry(0, 0, width(), nBar);
    setFixedSize(width(), height() + nBar);
}

// The MF_CHECKED bit decides: a value without it removes the check mark. Numbers not found in the
// menu bar are ignored.
void CDialog::CheckMenuItem(unsigned nId, unsigned nCheck)
{
    const auto it = m_menuItems.find(nId);
    if (it != m_menuItems.end())
        it->second->setChecked(nCheck & MF_CHECKED);
}

// Works the other way round from its name: MF_GRAYED disables the entry, and a value without that
// bit enables it.
void CDialog::EnableMenuItem(unsigned nId, unsigned nEnable)
{
    const auto it = m_menuItems.find(nId);
    if (it != m_menuItems.end())
        it->second->setEnabled(!(nEnable & MF_GRAYED));
}

void CDialog::OpenMenuBar()
{
    if (!m_pMenuBar || m_pMenuBar->actions().isEmpty())
        return;
    m_pMenuBar->setFocus(Qt::MenuBarFocusReason);
    m_pMenuBar->setActiveAction(m_pMenuBar->actions().first());
}

// Numbers with a click handler, and OK and Cancel, behave as if their button had been pressed. The
// rest go to OnSysCommand, as picks from the window menu do.
void CDialog::OnMenuCommand(unsigned nId)
{
    if (m_notifyMap.count({Notify::Clicked, static_cast<int>(nId)}) || nId == IDOK || nId == IDCANCEL)
        SendCommand(static_cast<int>(nId));
    else
        OnSysCommand(nId, 0);
}

// Returns true when the key opened a menu and must go no further. F10 without a menu bar isn't
// taken, and neither are combinations such as Ctrl+F10.
bool CDialog::TakeMenuKey(const QEvent* pEvent)
{
    // A lone Alt is the menu bar's own: it highlights the first popup's title.
    if (pEvent->type() != QEvent::KeyPress)
        return false;
    const auto* pKey = static_cast<const QKeyEvent*>(pEvent);
    // Qt reports keypad origin as a modifier; it is masked out so that it doesn't count as a held
    // key.
    const Qt::KeyboardModifiers modifiers = pKey->modifiers() & ~Qt::KeypadModifier;
    if (pKey->key() == Qt::Key_F10 && modifiers == Qt::NoModifier && m_pMenuBar) {
        OpenMenuBar();
        return true;
    }
    if ((pKey->key() == Qt::Key_Menu && modifiers == Qt::NoModifier) ||
        (pKey->key() == Qt::Key_F10 && modifiers == Qt::ShiftModifier)) {
        TrackSystemMenuAtFocus();
        return true;
    }
    return false;
}

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const
{
    return ::MapDialogRect(m_units, x, y, cx, cy);
}

std::string CDialog::MessageCaption() const
{
    return AfxGetAppName();
}

// An override that skips this base version has to call UpdateData(false) itself, or the controls
// don't show the members' values.
bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    // A failed check keeps the dialog open, with the focus on the control at fault.
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

// The low four bits of the number are masked off before the comparison, as is usual for Windows
// system commands.
void CDialog::OnSysCommand(unsigned nId, LPARAM)
{
    // Close from the window menu is the close box: the cancel command.
    if ((nId & 0xFFF0) == SC_CLOSE)
        SendCommand(IDCANCEL);
}

void CDialog::OnControlNotify(Notify code, int nId)
{
    // Nothing reaches the handlers while an exchange runs or once the window is gone (its
    // controls lose the focus as they are removed).
    if (m_nNotifyLock > 0 || !m_bCreated)
        return;
    // Clicks take the command route so that OK and Cancel buttons work without a registered
    // handler; other notifications without one are dropped.
    if (code == Notify::Clicked) {
        SendCommand(nId);
        return;
    }
    const auto it = m_notifyMap.find({code, nId});
    if (it != m_notifyMap.end())
        Guard(it->second);
}

// Exceptions must not travel through Qt's event dispatch, so they are written to stderr and end
// here. Callers that take a result from the function set a default first, which stands if it
// throws.
void CDialog::Guard(const std::function<void()>& fn)
{
    try {
        fn();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "unexpected failure in a handler\n");
    }
}

bool CDialog::event(QEvent* pEvent)
{
    if (pEvent->type() == kPostedMessageEvent) {
        const auto* pMessage = static_cast<CPostedMessage*>(pEvent);
        const auto it = m_messageMap.find(pMessage->m_nMsg);
        if (it != m_messageMap.end())
            Guard([&] { it->second(pMessage->m_wParam, pMessage->m_lParam); });
        // A message nobody has registered for is taken too; the base class has no use for it.
        return true;
    }
    return QDialog::event(pEvent);
}

void CDialog::keyPressEvent(QKeyEvent* pEvent)
{
    const bool bPlain = (pEvent->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (bPlain && pEvent->key() == Qt::Key_Escape) {
        SendCommand(IDCANCEL);
        return;
    }
    if (bPlain && (pEvent->key() == Qt::Key_Return || pEvent->key() == Qt::Key_Enter)) {
        // A focused push button takes Enter itself, and a focused radio button is chosen by
        // it as by Space; anywhere else it is the OK command.
        QWidget* pFocus = focusWidget();
        const std::optional<ControlKind> kind = TemplateControlKind(pFocus);
        // With no focused widget, or one not made from the template, kind is empty and matches
        // neither value, so Enter falls through to OK.
        if (kind == ControlKind::PushButton || kind == ControlKind::RadioButton) {
            // Emits the same clicked signal as the mouse, so the handler is reached through
            // OnControlNotify.
            static_cast<QAbstractButton*>(pFocus)->click();
            return;
        }
        SendCommand(IDOK);
        return;
    }
    QDialog::keyPressEvent(pEvent);
}

void CDialog::closeEvent(QCloseEvent* pEvent)
{
    // The close box gives the cancel command; the dialog ends only through EndDialog.
    pEvent->ignore();
    // Once the window has been taken down, a late close request must not run the cancel handler.
    if (m_bCreated)
        SendCommand(IDCANCEL);
}

// Qt may call accept and reject on its own; both are turned into commands so that the checks and
// handlers aren't bypassed. EndDialog uses done instead, which keeps it from coming back here.
void CDialog::accept()
{
    SendCommand(IDOK);
}

void CDialog::reject()
{
    SendCommand(IDCANCEL);
}

// Says whether a point belongs to the dialog's background. Statics count as background; a point on
// any other child does not.
bool CDialog::IsFreeArea(const QPoint& pos) const
{
    const QWidget* pChild = childAt(pos);
    if (!pChild)
        return true;
    const std::optional<ControlKind> kind = TemplateControlKind(pChild);
    return kind && IsStaticKind(*kind);
}

void CDialog::contextMenuEvent(QContextMenuEvent* pEvent)
{
    if (!IsFreeArea(pEvent->pos())) {
        pEvent->ignore();
        return;
    }
    pEvent->accept();
    TrackSystemMenu(pEvent->globalPos());
}

void CDialog::dragEnterEvent(QDragEnterEvent* pEvent)
{
    // Leaving the event unaccepted tells Qt that a drop isn't wanted.
    if (!m_template.bAcceptFiles || !pEvent->mimeData()->hasUrls())
        return;
    pEvent->acceptProposedAction();
    const CDropFiles drag(LocalFiles(pEvent->mimeData()->urls()));
    // Other addresses may be dragged as well, so the list can be empty although the drag was
    // accepted; the handler is spared that case.
    if (drag.GetCount() != 0)
        Guard([&] { OnDragEnterFiles(drag); });
}

void CDialog::dragMoveEvent(QDragMoveEvent* pEvent)
{
    if (m_template.bAcceptFiles && pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CDialog::dropEvent(QDropEvent* pEvent)
{
    // The template's drop setting isn't tested again: Qt delivers drops only to a widget that
    // accepts them, which ApplyDialogTemplate decided.
    std::vector<std::string> files = LocalFiles(pEvent->mimeData()->urls());
    if (files.empty())
        return;
    pEvent->acceptProposedAction();
    const CDropFiles drop(std::move(files));
    Guard([&] { OnDropFiles(drop); });
}

void CDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Valid only while OnPaint runs. Guard returns normally even after an exception, so the
    // pointer is cleared before the painter goes away.
    m_pPaintDC = &painter;
    Guard([this] { OnPaint(); });
    m_pPaintDC = nullptr;
}

void CDialog::timerEvent(QTimerEvent* pEvent)
{
    for (const auto& [nIdEvent, timer] : m_timers) {
        if (timer.timerId() == pEvent->timerId()) {
            const unsigned nId = nIdEvent;  // the handler may kill it
            Guard([this, nId] { OnTimer(nId); });
            // Leaving at once is necessary: the handler may have called SetTimer or KillTimer and
            // changed the map this loop walks.
            return;
        }
    }
    QDialog::timerEvent(pEvent);
}

void CDialog::mousePressEvent(QMouseEvent* pEvent)
{
    QDialog::mousePressEvent(pEvent);
    const QPoint pos = pEvent->position().toPoint();
    if (pEvent->button() == Qt::LeftButton)
        Guard([this, pos] { OnLButtonDown(pos); });
    else
        Guard([this] { OnOtherButton(true); });
}

void CDialog::mouseReleaseEvent(QMouseEvent* pEvent)
{
    QDialog::mouseReleaseEvent(pEvent);
    const QPoint pos = pEvent->position().toPoint();
    if (pEvent->button() == Qt::LeftButton)
        Guard([this, pos] { OnLButtonUp(pos); });
    else
        Guard([this] { OnOtherButton(false); });
}

void CDialog::mouseDoubleClickEvent(QMouseEvent* pEvent)
{
    // The second press of a double click is the double click alone.
    const QPoint pos = pEvent->position().toPoint();
    // The left button skips the base class, whose default passes a double click on to
    // mousePressEvent and would cause an extra OnLButtonDown. Other buttons use that path on
    // purpose and arrive as OnOtherButton(true).
    if (pEvent->button() == Qt::LeftButton)
        Guard([this, pos] { OnLButtonDblClk(pos); });
    else
        QDialog::mouseDoubleClickEvent(pEvent);
}

void CDialog::mouseMoveEvent(QMouseEvent* pEvent)
{
    QDialog::mouseMoveEvent(pEvent);
    // Handlers hear of movement only while the left button is held, that is, during a drag.
    if (pEvent->buttons() & Qt::LeftButton) {
        const QPoint pos = pEvent->position().toPoint();
        Guard([this, pos] { OnMouseMove(pos); });
    }
}

void CDialog::wheelEvent(QWheelEvent* pEvent)
{
    bool bTaken = false;
    const QPoint pos = pEvent->position().toPoint();
    // The handler reports whether it used the wheel. If it declines or throws, the base class gets
    // the event.
    Guard([&] { bTaken = OnMouseWheel(pEvent->modifiers(), pEvent->angleDelta().y(), pos); });
    if (bTaken)
        pEvent->accept();
    else
        QDialog::wheelEvent(pEvent);
}

void CDialog::resizeEvent(QResizeEvent* pEvent)
{
    QDialog::resizeEvent(pEvent);
    if (m_pMenuBar)
        m_pMenuBar->resize(width(), m_pMenuBar->height());
    // The sizing done inside Create comes before this flag is set, so OnSize doesn't run until the
    // controls and menu bar are in place.
    if (m_bCreated)
        Guard([this] { OnSize(width(), height()); });
}

// Sees the events of the dialog and its children before they do. Menu keys come first, then
// PreTranslateKey, then tooltips. A key that a control leaves unused travels up to its parent and
// passes here again, so PreTranslateKey may be called more than once for one press.
bool CDialog::eventFilter(QObject* pWatched, QEvent* pEvent)
{
    // The menu bar is excepted so that it handles these keys itself while it has the focus.
    if (pWatched != m_pMenuBar && TakeMenuKey(pEvent))
        return true;
    if (pEvent->type() == QEvent::KeyPress || pEvent->type() == QEvent::KeyRelease) {
        bool bTaken = false;
        Guard([&] { bTaken = PreTranslateKey(*static_cast<QKeyEvent*>(pEvent)); });
        if (bTaken)
            return true;
    }
    if (pEvent->type() == QEvent::ToolTip && ShowToolTip(pWatched, pEvent))
        return true;
    return QDialog::eventFilter(pWatched, pEvent);
}

// Climbs from a widget to the numbered control that contains it: the line edit inside a combo box
// yields the combo box's number. The climb ends without a result at the dialog itself.
std::optional<int> CDialog::ControlOf(const QObject* pWidget) const
{
    for (; pWidget && pWidget != this; pWidget = pWidget->parent())
        for (const auto& [nId, pControl] : m_controls)
            if (pControl == pWidget)
                return nId;
    return std::nullopt;
}

bool CDialog::ShowToolTip(QObject* pWatched, QEvent* pEvent)
{
    const std::optional<int> nId = ControlOf(pWatched);
    if (!nId)
        return false;
    std::optional<std::string> strText;
    Guard([&] { strText = OnNeedToolTipText(*nId); });
    // No text leaves the event to normal handling, which is different from an empty text: that one
    // is passed to Qt, which then hides a tip still showing.
    if (!strText)
        return false;
    QToolTip::showText(static_cast<QHelpEvent*>(pEvent)->globalPos(), QString::fromStdString(*strText),
                       static_cast<QWidget*>(pWatched));
    return true;
}
