#include "platform/dialog.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QUrl>

#include <cstdio>
#include <exception>

#include "platform/data_exchange.h"
#include "platform/icons.h"
#include "platform/list_box.h"
#include "platform/radio_group.h"
#include "platform/slider_ctrl.h"

namespace {

const QEvent::Type kPostedMessageEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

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

// Marks template controls so that the dialog knows which of its children are statics or
// push buttons without asking the template again.
const char* const kKindProperty = "lumettoKind";

QString FromUtf8(const char* psz)
{
    return QString::fromUtf8(psz ? psz : "");
}

}  // namespace

void CMenu::AppendMenu(unsigned nFlags, unsigned nId, const std::string& strText)
{
    m_items.push_back({nFlags, nId, strText});
}

CDialog::CDialog(const DialogTemplate& dialogTemplate, QWidget* pParent)
    : QDialog(pParent), m_template(dialogTemplate)
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    m_systemMenu.AppendMenu(MF_STRING, SC_CLOSE, "閉じる(&C)");
}

CDialog::~CDialog() = default;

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

bool CDialog::Create()
{
    if (m_bCreated)
        return true;
    CreateControls();
    m_bCreated = true;
    bool bDefaultFocus = true;
    Guard([&] { bDefaultFocus = OnInitDialog(); });
    if (bDefaultFocus) {
        for (int i = 0; i < m_template.nItems; ++i) {
            const DialogItemTemplate& item = m_template.pItems[i];
            if ((item.nStyle & WS_TABSTOP) && GetDlgItem(item.nId) && !GetDlgItem(item.nId)->isHidden()) {
                GetDlgItem(item.nId)->setFocus(Qt::OtherFocusReason);
                break;
            }
        }
    }
    return true;
}

void CDialog::DestroyWindow()
{
    if (!m_bCreated)
        return;
    Guard([this] { OnDestroy(); });
    m_bCreated = false;
    hide();
    for (QWidget* pChild : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        delete pChild;
    m_controls.clear();
    m_pushButtons.clear();
}

void CDialog::EndDialog(int nResult)
{
    m_nModalResult = nResult;
    if (m_bRunning)
        QDialog::done(nResult);
    else
        hide();
}

bool CDialog::UpdateData(bool bSaveAndValidate)
{
    CDataExchange dx(this, bSaveAndValidate);
    ++m_nNotifyLock;
    bool bOk = true;
    try {
        DoDataExchange(&dx);
    } catch (const CUserException&) {
        bOk = false;
    } catch (...) {
        --m_nNotifyLock;
        throw;
    }
    --m_nNotifyLock;
    return bOk;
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
        const QSignalBlocker blocker(pButton);
        pButton->setChecked(nCheck == BST_CHECKED);
    }
}

void CDialog::PostMessage(unsigned nMsg, WPARAM wParam, LPARAM lParam)
{
    QCoreApplication::postEvent(this, new CPostedMessage(nMsg, wParam, lParam));
}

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
    QMenu menu(this);
    for (const CMenu::Item& item : m_systemMenu.Items()) {
        if (item.nFlags & MF_SEPARATOR) {
            menu.addSeparator();
        } else {
            QAction* pAction = menu.addAction(QString::fromStdString(item.strText));
            pAction->setData(item.nId);
        }
    }
    // Taken from the menu's signal: exec returns nothing for an item triggered otherwise.
    QAction* pChosen = nullptr;
    connect(&menu, &QMenu::triggered, &menu, [&pChosen](QAction* pAction) { pChosen = pAction; });
    menu.exec(globalPos);
    if (pChosen) {
        const unsigned nId = pChosen->data().toUInt();
        Guard([&] { OnSysCommand(nId, 0); });
    }
}

QRect CDialog::MapDialogRect(int x, int y, int cx, int cy) const
{
    return ::MapDialogRect(m_units, x, y, cx, cy);
}

bool CDialog::OnInitDialog()
{
    UpdateData(false);
    return true;
}

void CDialog::OnOK()
{
    if (!UpdateData(true))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

void CDialog::OnSysCommand(unsigned nId, LPARAM)
{
    // Close from the window menu is the close box: the cancel command.
    if ((nId & 0xFFF0) == SC_CLOSE)
        SendCommand(IDCANCEL);
}

void CDialog::CreateControls()
{
    setWindowTitle(FromUtf8(m_template.pszCaption));
    setFont(QFont(FromUtf8(m_template.pszFont), m_template.nPointSize));
    m_units = MeasureDialogBaseUnits(font());
    setFixedSize(MapDialogRect(0, 0, m_template.cx, m_template.cy).size());
    setAcceptDrops(m_template.bAcceptFiles);

    QButtonGroup* pGroup = nullptr;
    for (int i = 0; i < m_template.nItems; ++i) {
        const DialogItemTemplate& item = m_template.pItems[i];
        QWidget* pControl = CreateControl(item, pGroup);
        pControl->setProperty(kKindProperty, static_cast<int>(item.kind));
        if (item.nId >= 0)
            m_controls[item.nId] = pControl;
    }
    for (QButtonGroup* pRadioGroup : findChildren<QButtonGroup*>(Qt::FindDirectChildrenOnly))
        MakeOneTabStop(pRadioGroup);

    auto* pMenuKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(pMenuKey, &QShortcut::activated, this, [this] { TrackSystemMenu(mapToGlobal(QPoint(0, 0))); });
}

QWidget* CDialog::CreateControl(const DialogItemTemplate& item, QButtonGroup*& pGroup)
{
    const int nId = item.nId;
    const QString strText = FromUtf8(item.pszText);
    QRect rect = MapDialogRect(item.x, item.y, item.cx, item.cy);
    if (item.kind != ControlKind::RadioButton || (item.nStyle & WS_GROUP))
        pGroup = nullptr;

    QWidget* pControl = nullptr;
    switch (item.kind) {
    case ControlKind::PushButton: {
        auto* pButton = new QPushButton(strText, this);
        pButton->setAutoDefault(true);
        pButton->setDefault(item.nStyle & BS_DEFPUSHBUTTON);
        connect(pButton, &QPushButton::clicked, this, [this, nId] { OnControlNotify(Notify::Clicked, nId); });
        m_pushButtons.push_back(nId);
        pControl = pButton;
        break;
    }
    case ControlKind::RadioButton: {
        auto* pButton = new QPushButton(strText, this);
        pButton->setCheckable(true);
        pButton->setAutoDefault(false);
        if (!pGroup) {
            pGroup = new QButtonGroup(this);
            pGroup->setExclusive(true);
        }
        pGroup->addButton(pButton);
        connect(pButton, &QPushButton::clicked, this, [this, nId] { OnControlNotify(Notify::Clicked, nId); });
        pControl = pButton;
        break;
    }
    case ControlKind::Trackbar: {
        auto* pSlider = new CSliderCtrl(this);
        pSlider->SetRange(0, 100);
        connect(pSlider, &CSliderCtrl::releasedCapture, this,
                [this, nId] { OnControlNotify(Notify::ReleasedCapture, nId); });
        pControl = pSlider;
        break;
    }
    case ControlKind::Edit: {
        auto* pEdit = new QLineEdit(this);
        pEdit->setAcceptDrops(false);  // files dropped here belong to the dialog
        connect(pEdit, &QLineEdit::textChanged, this, [this, nId] { OnControlNotify(Notify::EditChange, nId); });
        pControl = pEdit;
        break;
    }
    case ControlKind::ListBox: {
        auto* pList = new CListBox(this);
        pList->setVerticalScrollBarPolicy((item.nStyle & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        pList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        pList->setAcceptDrops(false);
        connect(pList, &QListWidget::currentRowChanged, this,
                [this, nId] { OnControlNotify(Notify::ListSelChange, nId); });
        pControl = pList;
        break;
    }
    case ControlKind::ComboBox: {
        auto* pCombo = new QComboBox(this);
        const bool bEditable = !(item.nStyle & CBS_DROPDOWNLIST);
        pCombo->setEditable(bEditable);
        if (bEditable) {
            pCombo->setInsertPolicy(QComboBox::NoInsert);
            pCombo->setCompleter(nullptr);
            pCombo->lineEdit()->setAcceptDrops(false);
        }
        pCombo->setAcceptDrops(false);
        for (const char* const* ppsz = item.ppszItems; ppsz && *ppsz; ++ppsz)
            pCombo->addItem(FromUtf8(*ppsz));
        pCombo->setCurrentIndex(-1);
        connect(pCombo, &QComboBox::currentIndexChanged, this,
                [this, nId] { OnControlNotify(Notify::ComboSelChange, nId); });
        // Windows draws a narrow arrow button; the style's wide one would hide "1/2".
        pCombo->setStyleSheet(QStringLiteral("QComboBox { padding-left: 3px; } QComboBox::drop-down { width: 13px; }"));
        // The template's height includes the drop-down list; the field keeps its own.
        rect.setHeight(std::min(rect.height(), pCombo->sizeHint().height()));
        pControl = pCombo;
        break;
    }
    case ControlKind::StaticText: {
        auto* pLabel = new QLabel(strText, this);
        pLabel->setTextFormat(Qt::PlainText);
        if (item.nStyle & SS_CENTER) {
            pLabel->setAlignment((item.nStyle & SS_CENTERIMAGE) ? Qt::AlignCenter : (Qt::AlignHCenter | Qt::AlignTop));
        } else {
            pLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            pLabel->setWordWrap(true);
        }
        if (item.nStyle & WS_EX_CLIENTEDGE)
            pLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        pControl = pLabel;
        break;
    }
    case ControlKind::StaticFrame: {
        auto* pFrame = new QFrame(this);
        pFrame->setFrameStyle(QFrame::Box | QFrame::Sunken);  // etched
        pControl = pFrame;
        break;
    }
    case ControlKind::StaticIcon: {
        auto* pLabel = new QLabel(this);
        const QIcon icon = AfxLoadIcon(strText.toInt());
        pLabel->setPixmap(icon.pixmap(32, 32));
        rect.setSize(QSize(32, 32));  // an icon static takes the icon's size
        pControl = pLabel;
        break;
    }
    }

    pControl->setGeometry(rect);
    if (item.kind == ControlKind::StaticText || item.kind == ControlKind::StaticFrame ||
        item.kind == ControlKind::StaticIcon)
        pControl->setFocusPolicy(Qt::NoFocus);
    else
        pControl->setFocusPolicy((item.nStyle & WS_TABSTOP) ? Qt::StrongFocus : Qt::ClickFocus);
    if (nId >= 0)
        pControl->setObjectName(QStringLiteral("ctl%1").arg(nId));
    return pControl;
}

void CDialog::OnControlNotify(Notify code, int nId)
{
    if (m_nNotifyLock > 0)
        return;
    if (code == Notify::Clicked) {
        SendCommand(nId);
        return;
    }
    const auto it = m_notifyMap.find({code, nId});
    if (it != m_notifyMap.end())
        Guard(it->second);
}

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
        // A focused push button takes Enter itself; anywhere else it is the OK command.
        QWidget* pFocus = focusWidget();
        if (pFocus && pFocus->property(kKindProperty).toInt() == static_cast<int>(ControlKind::PushButton)) {
            static_cast<QPushButton*>(pFocus)->click();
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
    if (m_bCreated)
        SendCommand(IDCANCEL);
}

void CDialog::accept()
{
    SendCommand(IDOK);
}

void CDialog::reject()
{
    SendCommand(IDCANCEL);
}

bool CDialog::IsFreeArea(const QPoint& pos) const
{
    const QWidget* pChild = childAt(pos);
    if (!pChild)
        return true;
    const int nKind = pChild->property(kKindProperty).toInt();
    return pChild->property(kKindProperty).isValid() &&
           (nKind == static_cast<int>(ControlKind::StaticText) || nKind == static_cast<int>(ControlKind::StaticFrame) ||
            nKind == static_cast<int>(ControlKind::StaticIcon));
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
    if (m_template.bAcceptFiles && pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CDialog::dragMoveEvent(QDragMoveEvent* pEvent)
{
    if (m_template.bAcceptFiles && pEvent->mimeData()->hasUrls())
        pEvent->acceptProposedAction();
}

void CDialog::dropEvent(QDropEvent* pEvent)
{
    std::vector<std::string> files;
    for (const QUrl& url : pEvent->mimeData()->urls())
        if (url.isLocalFile())
            files.push_back(url.toLocalFile().toStdString());
    if (files.empty())
        return;
    pEvent->acceptProposedAction();
    const CDropFiles drop(std::move(files));
    Guard([&] { OnDropFiles(drop); });
}

void CDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    m_pPaintDC = &painter;
    Guard([this] { OnPaint(); });
    m_pPaintDC = nullptr;
}
