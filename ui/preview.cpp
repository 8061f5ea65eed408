// The preview: the working picture fitted into the preview area, keeping its shape.
#include <QPainter>
#include <QPalette>

#include "res/resource.h"
#include "ui/preview_fit.h"
#include "ui/retouch_dlg.h"

int CRetouchDlg::DrawPreview(int reprocess)
{
    if (m_engine.m_nHeight == 0)
        return 0;  // nothing decoded yet
    QWidget* pArea = GetDlgItem(IDC_PICTURE);
    if (!pArea)
        return 0;
    // The picture is reduced straight to device pixels, so a HiDPI screen shows full detail.
    const qreal dpr = pArea->devicePixelRatioF();
    const QSize deviceArea = PreviewFrame().Device();

    if (reprocess) {
        m_stepRecord.PassStarting();
        m_engine.Process();
    }

    BITMAP bm;
    const bool bHasPicture = m_engine.m_pWork && m_engine.m_pWork->GetObject(&bm);
    const void* pBits = bHasPicture ? bm.bmBits : nullptr;
    // Painting alone redraws what was drawn, unless the working picture has been exchanged.
    if (!reprocess && !m_bViewChanged && !m_preview.isNull() && pBits == m_pPreviewBits && m_preview.size() == deviceArea &&
        m_preview.devicePixelRatio() == dpr) {
        if (!m_bInPaint)
            update(pArea->geometry());
        return 0;
    }

    // Filled before every stretch, so nothing of an earlier, larger picture remains.
    m_preview = QImage(deviceArea, QImage::Format_RGB32);
    m_preview.setDevicePixelRatio(dpr);
    m_preview.fill(palette().color(QPalette::Button));

    const CPreviewView::Frame frame = PreviewFrame();
    m_rectPicture = m_view.PictureRect(frame);
    if (bHasPicture)
        m_view.Render(bm, frame, &m_preview);
    m_pPreviewBits = pBits;
    m_bViewChanged = false;
    if (!m_bInPaint)
        update(pArea->geometry());
    return 0;
}

CPreviewView::Frame CRetouchDlg::PreviewFrame() const
{
    CPreviewView::Frame frame;
    frame.picture = QSize(m_engine.m_nWidth, m_engine.m_nHeight);
    if (const QWidget* pArea = GetDlgItem(IDC_PICTURE)) {
        frame.area = pArea->size();
        frame.dpr = pArea->devicePixelRatioF();
    }
    return frame;
}

LRESULT CRetouchDlg::OnReprocess(WPARAM, LPARAM)
{
    DrawPreview(1);
    return 1;
}

void CRetouchDlg::OnPaint()
{
    QPainter* pDC = PaintDC();
    if (isMinimized()) {
        const QSize iconSize(32, 32);
        const QRect client = rect();
        const int x = (client.width() - iconSize.width() + 1) / 2;
        const int y = (client.height() - iconSize.height() + 1) / 2;
        m_hIcon.paint(pDC, QRect(QPoint(x, y), iconSize));
        return;
    }
    m_bInPaint = true;
    DrawPreview(0);
    m_bInPaint = false;
    // The area's own frame is drawn over this by the control afterwards, as the etched
    // static draws over the preview on Windows.
    if (!m_preview.isNull() && m_engine.m_nHeight != 0)
        if (QWidget* pArea = GetDlgItem(IDC_PICTURE))
            pDC->drawImage(pArea->geometry().topLeft(), m_compareView.IsComparing() ? m_compareView.Surface() : m_preview);
}
