// The preview follows a dragged thumb: each pass takes the thumb's latest position exactly
// as a release takes it, reprocesses the whole picture and paints at once. Positions that
// arrive during a pass only replace the waiting one, so a slow effect skips positions
// instead of falling behind; the release afterwards does what it always does.
#include "ui/live_preview.h"

void CLivePreview::OnThumbTrack(int nRow)
{
    m_nRow = nRow;
    if (m_bPosted)
        return;  // the queued pass will take this position
    m_bPosted = true;
    m_host.PostLivePass();
}

LRESULT CLivePreview::OnPass()
{
    m_bPosted = false;
    const int nRow = m_nRow;
    if (nRow < 0)
        return 0;  // the release came first
    m_host.TakeSliderPosition(nRow);
    // Painted before the next position is read: one pass per frame shown.
    if (!m_host.PaintPassNow())
        return 0;
    ++m_nFrames;
    return 1;
}

void CLivePreview::PositionTaken(int nRow)
{
    if (m_nRow == nRow)
        m_nRow = -1;
}
