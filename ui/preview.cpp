// The preview: the working picture fitted into the preview area, keeping its shape, or at a
// chosen scale. A pass shows its preview first, made band by band from the source; the
// full-size working picture follows on a helper thread once the window is idle, or at once
// when something needs it.
#include <QFrame>
#include <QPainter>
#include <QPalette>
#include <qdrawutil.h>

#include "res/resource.h"
#include "engine/preview_first.h"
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
    // The surface still fits the area and shows the region asked for.
    const bool bSameView = !m_bViewChanged && !m_preview.isNull() && m_preview.size() == deviceArea &&
                           m_preview.devicePixelRatio() == dpr;

    if (reprocess) {
        m_stepRecord.PassStarting();
        if (DrawPreviewFirst())
            return 0;
        m_engine.Process();
        m_bWorkBehind = false;
    } else if (m_bWorkBehind && !bSameView) {
        // Another size or region is drawn from the whole result, which it now needs.
        CompleteWork();
    } else if (m_bWorkBehind) {
        // The preview made first is the picture; the working picture may still be in the making.
        if (!m_bInPaint)
            update(pArea->geometry());
        return 0;
    }

    BITMAP bm;
    const bool bHasPicture = m_engine.m_pWork && m_engine.m_pWork->GetObject(&bm);
    const void* pBits = bHasPicture ? bm.bmBits : nullptr;
    // Painting alone redraws what was drawn, unless the working picture has been exchanged.
    if (!reprocess && bSameView && pBits == m_pPreviewBits) {
        if (!m_bInPaint)
            update(pArea->geometry());
        return 0;
    }

    const CPreviewView::Frame frame = PreviewFrame();
    NewPreviewSurface(frame);
    if (bHasPicture)
        m_view.Render(bm, frame, &m_preview);
    m_pPreviewBits = pBits;
    m_bViewChanged = false;
    if (!m_bInPaint)
        update(pArea->geometry());
    return 0;
}

bool CRetouchDlg::DrawPreviewFirst()
{
    QWidget* pArea = GetDlgItem(IDC_PICTURE);
    if (!pArea || !CanProcessIntoPreview(m_engine))
        return false;
    CPreviewView::Frame frame = PreviewFrame();
    frame.picture = QSize(m_engine.m_pSource->GetDib()->Width(), m_engine.m_pSource->GetDib()->Height());
    NewPreviewSurface(frame);
    const CPreviewView::Target target = m_view.TargetOf(frame);
    ProcessIntoPreview(m_engine, target.spans, target.Bits(&m_preview),
                       static_cast<size_t>(m_preview.bytesPerLine()));
    PreviewMadeFirst();
    return true;
}

void CRetouchDlg::PreviewMadeFirst()
{
    // The working picture's memory is where the whole result will be made: once it is, the
    // preview already shows it.
    BITMAP bm;
    m_pPreviewBits = m_engine.m_pWork && m_engine.m_pWork->GetObject(&bm) && bm.bmWidth == m_engine.m_nWidth &&
                             bm.bmHeight == m_engine.m_nHeight
                         ? bm.bmBits
                         : nullptr;
    m_bViewChanged = false;
    m_bWorkBehind = true;
    SetTimer(kWorkTimer, kWorkIdleDelay);
    if (!m_bInPaint)
        if (QWidget* pArea = GetDlgItem(IDC_PICTURE))
            update(pArea->geometry());
}

void CRetouchDlg::NewPreviewSurface(const CPreviewView::Frame& frame)
{
    m_preview = BlankPreview(frame);
    m_rectPicture = m_view.PictureRect(frame);
}

QImage CRetouchDlg::BlankPreview(const CPreviewView::Frame& frame) const
{
    // Filled before every stretch, so nothing of an earlier, larger picture remains.
    QImage surface(frame.Device(), QImage::Format_RGB32);
    surface.setDevicePixelRatio(frame.dpr);
    surface.fill(palette().color(QPalette::Button));
    return surface;
}

void CRetouchDlg::CompleteWork()
{
    KillTimer(kWorkTimer);
    if (!m_bWorkBehind)
        return;
    m_bWorkBehind = false;
    m_engine.CompleteWorkBehind();
}

void CRetouchDlg::StartWorkBehind()
{
    KillTimer(kWorkTimer);
    // Made on a helper thread while the window is idle; a newer pass stops it.
    if (m_bWorkBehind)
        m_engine.StartWorkBehind();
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
    auto* pArea = GetDlgItemAs<QFrame>(IDC_PICTURE);
    if (!pArea)
        return;
    // The bands, the area's etched frame, then the picture over the frame. Drawn over the
    // picture, as the etched static is on Windows, the frame hid the picture's edges.
    const QPoint origin = pArea->geometry().topLeft();
    const bool bPicture = !m_preview.isNull() && m_engine.m_nHeight != 0;
    const QImage& surface = m_compareView.IsComparing() ? m_compareView.Surface() : m_preview;
    if (bPicture)
        pDC->drawImage(origin, surface);
    qDrawShadeRect(pDC, pArea->geometry(), palette(), pArea->frameShadow() == QFrame::Sunken, pArea->lineWidth(),
                   pArea->midLineWidth());
    if (bPicture) {
        const QRect device = DeviceRectOf(m_rectPicture, surface.devicePixelRatio()) & surface.rect();
        pDC->drawImage(QPointF(origin) + QPointF(device.topLeft()) / surface.devicePixelRatio(), surface, device);
    }
}
