// Keys and typed values reach the picture as a mouse release does: a trackbar moved with
// the keys once the key is up, a typed value when its box loses the focus or half a
// second after the last keystroke. Otherwise 保存 could write a picture made with older
// values than the controls show.
#include "res/resource.h"
#include "ui/retouch_dlg.h"

namespace {

constexpr unsigned kTypingPause = 500;  // ms after the last keystroke
// Timer numbers 1 to 3: the typing pause of rows 1 to 3.
constexpr unsigned kTypingTimerFirst = 1;

}  // namespace

int CRetouchDlg::RowOfControl(int nId)
{
    switch (nId) {
    case IDC_SLIDER2:
    case IDC_EDIT2:
        return 1;
    case IDC_SLIDER3:
    case IDC_EDIT3:
        return 2;
    default:
        return 0;
    }
}

void CRetouchDlg::OnEndTrackSlider(int nId)
{
    OnReleasedSlider(RowOfControl(nId));
}

void CRetouchDlg::ArmTypedValue(int nRow)
{
    m_bTyped[nRow] = true;
    SetTimer(kTypingTimerFirst + static_cast<unsigned>(nRow), kTypingPause);
}

void CRetouchDlg::CommitTypedValue(int nRow)
{
    KillTimer(kTypingTimerFirst + static_cast<unsigned>(nRow));
    if (m_bTyped[nRow])
        OnReleasedSlider(nRow);
}

void CRetouchDlg::OnKillfocusEdit(int nId)
{
    CommitTypedValue(RowOfControl(nId));
}

void CRetouchDlg::OnTimer(unsigned nIdEvent)
{
    if (nIdEvent >= kTypingTimerFirst && nIdEvent < kTypingTimerFirst + 3)
        CommitTypedValue(static_cast<int>(nIdEvent - kTypingTimerFirst));
}

void CRetouchDlg::CatchUpWithControls()
{
    for (int nRow = 0; nRow < 3; ++nRow)
        CommitTypedValue(nRow);
    DeliverPostedMessages();
}
