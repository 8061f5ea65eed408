// The window's side of its own features: each handler hands its event to the feature's
// part, and each part's requests of the window are answered here.
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <string_view>

#include "platform/common_dialogs.h"
#include "platform/data_exchange.h"
#include "platform/win_app.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "ui/retouch_dlg.h"

// The feature counts rows from 0 to 2, not control ids.
void CRetouchDlg::OnThumbTrackSlider(int nId)
{
    m_livePreview.OnThumbTrack(RowOfControl(nId));
}

LRESULT CRetouchDlg::OnLivePreview(WPARAM, LPARAM)
{
    return m_livePreview.OnPass();
}

// Returns at once; the pass is made when the message reaches OnLivePreview, or earlier when
// CatchUpWithControls delivers the queue.
void CRetouchDlg::PostLivePass()
{
    PostMessage(WM_LIVEPREVIEW, 0, 0);
}

// A height of 0 means no picture is loaded: nothing is drawn and the caller is told so.
bool CRetouchDlg::PaintPassNow()
{
    if (m_engine.m_nHeight == 0)
        return false;
    DrawPreview(1);
    RepaintPreview();
    return true;
}

void CRetouchDlg::RepaintPreview()
{
    // repaint paints before it returns, unlike update, so a pass is on screen before the next one
    // starts.
    if (QWidget* pArea = GetDlgItem(IDC_PICTURE))
        repaint(pArea->geometry());
}

// True means the key is used up; false lets it go on to the focused control. The compare view is
// asked before the key press test because it needs releases too.
bool CRetouchDlg::PreTranslateKey(const QKeyEvent& key)
{
    if (m_compareView.TakeKey(key))
        return true;
    if (key.type() != QEvent::KeyPress)
        return false;
    // Without the keypad bit, Ctrl+0 on the number pad matches as well. The comparisons are exact,
    // so Ctrl+Shift+S does not save.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool bControl = modifiers == Qt::ControlModifier;
    const bool bControlShift = modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    // A box's own undo comes first while it has something to take back.
    const auto* pEdit = qobject_cast<const QLineEdit*>(focusWidget());
    // A held command key gives its command once.
    auto command = [&](int nId) {
        // A repeat sends nothing but still counts as taken, so it does not reach the focused
        // control.
        if (!key.isAutoRepeat())
            SendCommand(nId);
        return true;
    };
    switch (key.key()) {
    case Qt::Key_O: return bControl && command(IDC_OPEN);
    case Qt::Key_S: return bControl && command(IDOK);
    case Qt::Key_Q: return bControl && command(IDCANCEL);
    case Qt::Key_0:
        if (bControl)
            OnFitView();
        return bControl;
    case Qt::Key_1:
        if (bControl)
            OnActualSizeView();
        return bControl;
    case Qt::Key_Z:
        // When the box has something to undo, both tests fail and the false below hands the key to
        // the box.
        if (bControl && !(pEdit && pEdit->isUndoAvailable())) {
            OnUndo();
            return true;
        }
        if (bControlShift && !(pEdit && pEdit->isRedoAvailable())) {
            OnRedo();
            return true;
        }
        return false;
    default: return false;
    }
}

void CRetouchDlg::changeEvent(QEvent* pEvent)
{
    CDialog::changeEvent(pEvent);
    // Once another window is active, the release that ends a hold to compare may never arrive
    // here.
    if (pEvent->type() == QEvent::ActivationChange && !isActiveWindow())
        m_compareView.WindowLeft();
}

void CRetouchDlg::OnEndTrackSlider(int nId)
{
    OnReleasedSlider(RowOfControl(nId));
}

void CRetouchDlg::OnKillfocusEdit(int nId)
{
    m_typedValues.Commit(RowOfControl(nId));
}

// Any id but kWorkTimer goes to the typed values, so their timers must not use that id.
void CRetouchDlg::OnTimer(unsigned nIdEvent)
{
    if (nIdEvent == kWorkTimer)
        StartWorkBehind();
    else
        m_typedValues.OnTimer(nIdEvent);
}

// Values are committed first, since that may queue messages, which are then delivered. The queue
// is delivered even when a value was refused.
bool CRetouchDlg::CatchUpWithControls()
{
    const bool bTaken = m_typedValues.CommitAll();
    DeliverPostedMessages();
    return bTaken;
}

std::optional<int> CRetouchDlg::ShownQuality(bool bAsk)
{
    if (!CatchUpWithControls())
        return std::nullopt;
    // Reads the box itself, because m_strQuality is only as fresh as the last exchange. A missing
    // box counts as empty text and gives no quality.
    auto* pQuality = GetDlgItemAs<QComboBox>(IDC_QUALITY);
    const std::optional<int> nQuality = ValidQuality(pQuality ? pQuality->currentText().toStdString() : std::string());
    if (!nQuality && bAsk) {
        // As a box's value is refused: the message, then the box focused with its text selected.
        ShowMessageBox(this, RangeMessage(1, 100).toStdString(), MessageCaption(), MB_OK | MB_ICONWARNING);
        if (pQuality) {
            pQuality->setFocus(Qt::OtherFocusReason);
            if (pQuality->lineEdit())
                pQuality->lineEdit()->selectAll();
        }
    }
    return nQuality;
}

// " 85 " has its first other character at 1 and its last at 2, so "85" is left and gives 85.
std::optional<int> CRetouchDlg::ValidQuality(const std::string& strQuality)
{
    // A whole number and nothing else: "5.5" or "55abc" is no quality, rather than 5 or 55.
    const size_t nFirst = strQuality.find_first_not_of(" \t");
    const size_t nLast = strQuality.find_last_not_of(" \t");
    if (nFirst == std::string::npos)
        return std::nullopt;
    const std::string_view digits = std::string_view(strQuality).substr(nFirst, nLast - nFirst + 1);
    // Three digits at most keep the number small before it is converted: "007" passes as 7, "0100"
    // is refused for its length and "+5" for its sign.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    const int nQuality = QualityOf(std::string(digits));
    if (nQuality < 1 || nQuality > 100)
        return std::nullopt;
    return nQuality;
}

std::string CRetouchDlg::MessageCaption() const
{
    return "通知";  // one caption for every message of the window
}

std::optional<std::string> CRetouchDlg::OnNeedToolTipText(int nId)
{
    if (nId != IDC_QUALITY || m_engine.m_nHeight == 0)
        return std::nullopt;
    // No size for a quality that 保存 would refuse.
    const std::optional<int> nQuality = ShownQuality(false);
    if (!nQuality)
        return std::nullopt;
    // Done only after the quality has passed, so a refused one does not cost a full pass.
    CompleteWork();  // the tip encodes the whole result
    return m_sizeTip.Text(*nQuality, m_strPath);
}

std::string CRetouchDlg::RecipeText()
{
    // Falls back to the last exchanged quality, so a recipe comes back even when the shown one is
    // refused. The controls are caught up with before the record writes its steps.
    return m_stepRecord.RecipeText(ShownQuality(false).value_or(QualityOf(m_strQuality)), m_saveChoices);
}

void CRetouchDlg::OnSaveRecipe()
{
    if (const std::optional<int> nQuality = ShownQuality(true))
        m_stepRecord.SaveRecipe(this, *nQuality, m_saveChoices, m_strOutName);
}

// m_strPath and CompressDenom must already be the new photo's, as the record and the stamp are
// taken from them.
void CRetouchDlg::StartNewSteps()
{
    m_stepRecord.StartNew(AppSettings.CompressDenom);
    // Another photo: nothing to go back to.
    m_history.Clear();
    m_photoStamp = PhotoStamp::Of(m_strPath);
}

void CRetouchDlg::OnApplyMany()
{
    // Comes before the steps are read, so that values still being typed are in them.
    const std::optional<int> nQuality = ShownQuality(true);
    if (!nQuality)
        return;
    BatchSettings settings;
    settings.nQuality = *nQuality;
    settings.nReduce = m_stepRecord.Reduce();
    settings.steps = m_stepRecord.Steps();
    settings.bStripGps = m_saveChoices.bStripGps;
    settings.bStripMetadata = m_saveChoices.bStripMetadata;
    m_applyMany.Run(this, settings);
}
