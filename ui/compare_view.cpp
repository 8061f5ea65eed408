// Hold to compare: while the left button is held on the preview, or the backslash key (¥ on
// Japanese keyboards) anywhere in the window, the preview shows the picture before the
// current effect, placed exactly as the result, marked "元の写真". Nothing is reprocessed.
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "platform/translation.h"
#include "res/resource.h"
#include "ui/retouch_dlg.h"

namespace {

bool IsCompareKey(const QKeyEvent& key)
{
    const bool bPlain = (key.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    return bPlain && (key.key() == Qt::Key_Backslash || key.key() == Qt::Key_yen);
}

// A small dark plate with the label, inside the picture's top left corner.
void DrawLabel(QImage* pSurface, const QRect& rectPicture, const QFont& font)
{
    QPainter painter(pSurface);
    painter.setFont(font);
    const QString strLabel = AfxText("元の写真");
    const QFontMetrics metrics(font);
    const QRect text = metrics.boundingRect(strLabel);
    const QRect plate(rectPicture.topLeft() + QPoint(4, 4), QSize(text.width() + 8, metrics.height() + 4));
    painter.fillRect(plate, QColor(0, 0, 0, 150));
    painter.setPen(Qt::white);
    painter.drawText(plate, Qt::AlignCenter, strLabel);
}

}  // namespace

void CRetouchDlg::OnLButtonDown(const QPoint& point)
{
    const QWidget* pArea = GetDlgItem(IDC_PICTURE);
    if (!pArea || !pArea->geometry().contains(point))
        return;
    m_bCompareButton = true;
    UpdateCompare();
}

void CRetouchDlg::OnLButtonUp(const QPoint&)
{
    m_bCompareButton = false;
    UpdateCompare();
}

bool CRetouchDlg::PreTranslateKey(const QKeyEvent& key)
{
    if (!IsCompareKey(key))
        return false;
    // A held key repeats; only its first press and its last release count.
    if (!key.isAutoRepeat()) {
        m_bCompareKey = key.type() == QEvent::KeyPress;
        UpdateCompare();
    }
    return true;  // no box takes the key: none of them holds a backslash
}

void CRetouchDlg::changeEvent(QEvent* pEvent)
{
    CDialog::changeEvent(pEvent);
    // A release outside the window never arrives: leaving it ends the comparison.
    if (pEvent->type() == QEvent::ActivationChange && !isActiveWindow() && m_bComparing) {
        m_bCompareButton = m_bCompareKey = false;
        UpdateCompare();
    }
}

void CRetouchDlg::UpdateCompare()
{
    const bool bCompare = (m_bCompareButton || m_bCompareKey) && m_engine.m_nHeight != 0 && !m_preview.isNull();
    if (bCompare == m_bComparing)
        return;
    m_bComparing = bCompare;
    m_compare = QImage();
    if (bCompare) {
        // The result's surface gives the bands around the picture and its place.
        m_compare = m_preview.copy();
        BITMAP bm;
        if (m_engine.m_pSource->GetObject(&bm) && bm.bmWidth == m_engine.m_nWidth && bm.bmHeight == m_engine.m_nHeight)
            ReduceIntoFit(bm, &m_compare);
        DrawLabel(&m_compare, m_rectPicture, font());
    }
    if (QWidget* pArea = GetDlgItem(IDC_PICTURE))
        repaint(pArea->geometry());
}
