/*
 * Copies values between a dialog's members and its controls, in the direction given by
 * m_bSaveAndValidate. Each DDX function first fetches its control through the exchange object,
 * which remembers it so that a later failure knows where to put the focus. A failed check shows
 * its message, calls Fail and leaves by exception, so the remaining steps are skipped while
 * members read earlier keep their new values. A range check therefore belongs directly after the
 * DDX_Text whose value it tests.
 */
#include "platform/data_exchange.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <optional>
#include <string_view>

#include "platform/common_dialogs.h"
#include "platform/dialog.h"
#include "platform/leading_int.h"
#include "platform/translation.h"
#include "platform/win_app.h"
#include "platform/win_types.h"

namespace {

// Numbers are parsed from at most this many characters; longer input is cut, not refused.
constexpr int kMaxTextLength = 63;

void ShowExchangeMessage(CDialog* pDlg, const QString& strText)
{
    ShowMessageBox(pDlg, strText.toStdString(), pDlg->MessageCaption(), MB_OK | MB_ICONWARNING);
}

// Reads the text the user sees, whichever widget type holds it. For a combo box that is the edit
// field or the selected item.
QString WindowText(QWidget* pControl)
{
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
        return pEdit->text();
    if (auto* pLabel = qobject_cast<QLabel*>(pControl))
        return pLabel->text();
    if (auto* pCombo = qobject_cast<QComboBox*>(pControl))
        return pCombo->currentText();
    return pControl->windowTitle();
}

// An unchanged text is left alone, so the caret and the selection stay where they are.
void SetWindowTextIfChanged(QWidget* pControl, const QString& strText)
{
    if (WindowText(pControl) == strText)
        return;
    if (auto* pEdit = qobject_cast<QLineEdit*>(pControl))
        pEdit->setText(strText);
    else if (auto* pLabel = qobject_cast<QLabel*>(pControl))
        pLabel->setText(strText);
}

}  // namespace

// Returns null for an unknown number, and the DDX functions then leave the member alone. The
// remembered control is replaced even then, so an earlier control can't get the focus for a later
// failure.
QWidget* CDataExchange::PrepareCtrl(int nIdc)
{
    QWidget* pControl = m_pDlgWnd->GetDlgItem(nIdc);
    m_pLastControl = pControl;
    m_bEditLastControl = false;
    return pControl;
}

QWidget* CDataExchange::PrepareEditCtrl(int nIdc)
{
    QWidget* pControl = PrepareCtrl(nIdc);
    // Set after PrepareCtrl, which clears it.
    m_bEditLastControl = true;
    return pControl;
}

void CDataExchange::Fail()
{
    if (m_bSaveAndValidate && m_pLastControl) {
        m_pLastControl->setFocus(Qt::OtherFocusReason);
        if (m_bEditLastControl)
            if (auto* pEdit = qobject_cast<QLineEdit*>(m_pLastControl))
                pEdit->selectAll();
    }
    // Thrown in both directions, even when there is no control to focus.
    throw CUserException();
}

QString RangeMessage(int nMin, int nMax)
{
    return AfxText("%1 から %2 までの整数を入力してください。").arg(nMin).arg(nMax);
}

// On failure *pValue keeps its old content.
bool ParseExchangeInt(const QString& strText, int* pValue)
{
    // Blanks, signs and digits are ASCII, so the UTF-8 bytes read as the characters do.
    const QByteArray utf8 = strText.left(kMaxTextLength).toUtf8();
    const std::optional<int> nValue = ReadLeadingInt(std::string_view(utf8.constData(), size_t(utf8.size())));
    if (!nValue)
        return false;
    *pValue = *nValue;
    return true;
}

void DDX_Slider(CDataExchange* pDX, int nIdc, int& value)
{
    auto* pSlider = qobject_cast<QSlider*>(pDX->PrepareCtrl(nIdc));
    if (!pSlider)
        return;
    if (pDX->m_bSaveAndValidate)
        value = pSlider->value();
    else
        pSlider->setValue(value);  // clamped to the range
}

// Unparsable text raises the message and leaves the member unchanged, because value is assigned
// only after the check.
void DDX_Text(CDataExchange* pDX, int nIdc, int& value)
{
    QWidget* pControl = pDX->PrepareEditCtrl(nIdc);
    if (!pControl)
        return;
    if (pDX->m_bSaveAndValidate) {
        int nRead = 0;
        if (!ParseExchangeInt(WindowText(pControl), &nRead)) {
            ShowExchangeMessage(pDX->m_pDlgWnd, AfxText("整数を入力してください。"));
            pDX->Fail();
        }
        // The address and old value are noted before the overwrite, as DDV_MinMaxInt gets only a
        // copy of the number and could not undo it otherwise.
        pDX->m_pLastInt = &value;
        pDX->m_nLastIntBefore = value;
        value = nRead;
    } else {
        SetWindowTextIfChanged(pControl, QString::number(value));
    }
}

void DDX_Text(CDataExchange* pDX, int nIdc, std::string& value)
{
    QWidget* pControl = pDX->PrepareCtrl(nIdc);
    if (!pControl)
        return;
    if (pDX->m_bSaveAndValidate)
        value = WindowText(pControl).toStdString();
    else if (qobject_cast<QLabel*>(pControl))  // a program text; an edit box holds the user's
        SetWindowTextIfChanged(pControl, AfxText(value));
    else
        SetWindowTextIfChanged(pControl, QString::fromStdString(value));
}

// With a member at 50, an entry of 500 and a range of 1 to 100, DDX_Text has already stored 500;
// this puts 50 back, shows the message and stops the exchange. When values go to the controls
// nothing is checked.
void DDV_MinMaxInt(CDataExchange* pDX, int value, int nMin, int nMax)
{
    if (!pDX->m_bSaveAndValidate || (value >= nMin && value <= nMax))
        return;
    // A rejected entry leaves its member as it was before this exchange.
    if (pDX->m_pLastInt)
        *pDX->m_pLastInt = pDX->m_nLastIntBefore;
    ShowExchangeMessage(pDX->m_pDlgWnd, RangeMessage(nMin, nMax));
    pDX->Fail();
}

void DDX_CBString(CDataExchange* pDX, int nIdc, std::string& value)
{
    auto* pCombo = qobject_cast<QComboBox*>(pDX->PrepareCtrl(nIdc));
    if (!pCombo)
        return;
    if (pDX->m_bSaveAndValidate) {
        value = pCombo->currentText().toStdString();
        return;
    }
    const QString strValue = QString::fromStdString(value);
    for (int i = 0; i < pCombo->count(); ++i) {
        // The first item that begins with the value wins, ignoring case: with the items "10" and
        // "1" in that order, the value "1" selects "10". The order of the items therefore matters.
        if (pCombo->itemText(i).startsWith(strValue, Qt::CaseInsensitive)) {
            pCombo->setCurrentIndex(i);
            return;
        }
    }
    // The index is cleared before the edit text is set, because clearing it also empties the edit
    // field.
    pCombo->setCurrentIndex(-1);
    if (pCombo->isEditable())
        pCombo->setEditText(strValue);
}
