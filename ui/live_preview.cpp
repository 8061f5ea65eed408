// The preview follows a dragged thumb: each pass takes the thumb's latest position exactly
// as a release takes it, reprocesses the whole picture and paints at once. Positions that
// arrive during a pass only replace the waiting one, so a slow effect skips positions
// instead of falling behind; the release afterwards does what it always does.
#include "res/resource.h"
#include "ui/retouch_dlg.h"

void CRetouchDlg::OnThumbTrackSlider(int nId)
{
    m_nLiveSlider = RowOfControl(nId);
    if (m_bLivePosted)
        return;  // the queued pass will take this position
    m_bLivePosted = true;
    PostMessage(WM_LIVEPREVIEW, 0, 0);
}

LRESULT CRetouchDlg::OnLivePreview(WPARAM, LPARAM)
{
    m_bLivePosted = false;
    const int nSlider = m_nLiveSlider;
    if (nSlider < 0)
        return 0;  // the release came first
    TakeSliderPosition(nSlider);
    if (m_engine.m_nHeight == 0)
        return 0;
    DrawPreview(1);
    // Painted before the next position is read: one pass per frame shown.
    if (QWidget* pArea = GetDlgItem(IDC_PICTURE))
        repaint(pArea->geometry());
    ++m_nLiveFrames;
    return 1;
}
