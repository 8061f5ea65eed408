// Judging a photo in the preview: the fit or a fixed scale (double-click, Ctrl+0, Ctrl+1,
// Ctrl + wheel), a drag that pans a picture larger than the area, and hold to compare on a
// press that does not move.
#include <QApplication>

#include "res/resource.h"
#include "ui/retouch_dlg.h"

namespace {

constexpr int kWheelNotch = 120;

}  // namespace

void CRetouchDlg::OnLButtonDown(const QPoint& point)
{
    const QWidget* pArea = GetDlgItem(IDC_PICTURE);
    if (!pArea || !pArea->geometry().contains(point))
        return;
    m_ptPress = m_ptDrag = point;
    m_bPressOnPreview = true;
    m_bPanning = false;
    m_compareView.SetButton(true);
}

void CRetouchDlg::OnMouseMove(const QPoint& point)
{
    if (!m_bPressOnPreview || m_engine.m_nHeight == 0)
        return;
    const CPreviewView::Frame frame = PreviewFrame();
    if (!m_bPanning) {
        if (!m_view.CanPan(frame) || (point - m_ptPress).manhattanLength() < QApplication::startDragDistance())
            return;
        // A press that moves pans: it compares nothing.
        m_bPanning = true;
        m_compareView.SetButton(false);
    }
    const QPoint delta = point - m_ptDrag;
    m_ptDrag = point;
    if (m_view.Pan(frame, delta))
        RedrawView();
}

void CRetouchDlg::OnLButtonUp(const QPoint&)
{
    m_bPressOnPreview = m_bPanning = false;
    m_compareView.SetButton(false);
}

void CRetouchDlg::OnLButtonDblClk(const QPoint& point)
{
    const QWidget* pArea = GetDlgItem(IDC_PICTURE);
    if (!pArea || !pArea->geometry().contains(point) || m_engine.m_nHeight == 0)
        return;
    m_view.Toggle(PreviewFrame(), point - pArea->geometry().topLeft());
    RedrawView();
}

bool CRetouchDlg::OnMouseWheel(Qt::KeyboardModifiers modifiers, int nDelta, const QPoint& point)
{
    const QWidget* pArea = GetDlgItem(IDC_PICTURE);
    if (!(modifiers & Qt::ControlModifier) || !pArea || !pArea->geometry().contains(point))
        return false;
    if (m_engine.m_nHeight == 0 || nDelta == 0)
        return true;
    // A fine-grained wheel still moves a whole step once its turns add up to a notch.
    m_nWheelRest += nDelta;
    const int nSteps = m_nWheelRest / kWheelNotch;
    m_nWheelRest %= kWheelNotch;
    if (nSteps != 0) {
        m_view.Zoom(PreviewFrame(), nSteps, point - pArea->geometry().topLeft());
        RedrawView();
    }
    return true;
}

void CRetouchDlg::OnFitView()
{
    m_view.Fit();
    RedrawView();
}

void CRetouchDlg::OnActualSizeView()
{
    if (m_engine.m_nHeight == 0)
        return;
    const QWidget* pArea = GetDlgItem(IDC_PICTURE);
    // The centre of what is shown stays in the centre.
    m_view.ShowActualSize(PreviewFrame(), pArea ? pArea->rect().center() : QPoint());
    RedrawView();
}

void CRetouchDlg::RedrawView()
{
    m_bViewChanged = true;
    DrawPreview(0);
    m_compareView.ViewChanged();
    RepaintPreview();
}

void CRetouchDlg::RenderPicture(const BITMAP& bm, QImage* pSurface) const
{
    m_view.Render(bm, PreviewFrame(), pSurface);
}

void CRetouchDlg::OnOtherButton(bool)
{
    // The window menu opens on the right button's press and takes the left button's
    // release: what that release would end, ends now.
    m_bPressOnPreview = m_bPanning = false;
    m_compareView.WindowLeft();
}

void CRetouchDlg::OnEnterMenuLoop()
{
    m_bPressOnPreview = m_bPanning = false;
    m_compareView.WindowLeft();
    if (CMenu* pSysMenu = GetSystemMenu()) {
        pSysMenu->EnableMenuItem(IDM_UNDO, m_history.CanUndo() ? MF_ENABLED : MF_GRAYED);
        pSysMenu->EnableMenuItem(IDM_REDO, m_history.CanRedo() ? MF_ENABLED : MF_GRAYED);
    }
    EnableMenuItem(IDM_UNDO, m_history.CanUndo() ? MF_ENABLED : MF_GRAYED);
    EnableMenuItem(IDM_REDO, m_history.CanRedo() ? MF_ENABLED : MF_GRAYED);
}

void CRetouchDlg::OnSize(int cx, int cy)
{
    m_layout.Arrange(QSize(cx, cy));
    if (m_engine.m_nHeight != 0)
        m_view.Pan(PreviewFrame(), QPoint());  // kept inside the picture at the new size
    m_bViewChanged = true;
}
