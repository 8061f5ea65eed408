// Hold to compare: while the left button is held on the preview, or the backslash key (¥ on
// Japanese keyboards) anywhere in the window, the preview shows the picture before the
// current effect, placed exactly as the result, marked "元の写真". Nothing is reprocessed.
#include "ui/compare_view.h"

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include "engine/image_engine.h"
#include "platform/translation.h"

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

void CCompareView::SetButton(bool bDown)
{
    m_bButton = bDown;
    Update();
}

bool CCompareView::TakeKey(const QKeyEvent& key)
{
    if (!IsCompareKey(key))
        return false;
    // A held key repeats; only its first press and its last release count.
    if (!key.isAutoRepeat()) {
        m_bKey = key.type() == QEvent::KeyPress;
        Update();
    }
    return true;  // no box takes the key: none of them holds a backslash
}

void CCompareView::WindowLeft()
{
    if (!m_bComparing)
        return;
    m_bButton = m_bKey = false;
    Update();
}

void CCompareView::ViewChanged()
{
    if (!m_bComparing)
        return;
    m_bComparing = false;
    Update();
}

void CCompareView::Update()
{
    const QImage& preview = m_host.PreviewSurface();
    const bool bCompare = (m_bButton || m_bKey) && m_engine.m_nHeight != 0 && !preview.isNull();
    if (bCompare == m_bComparing)
        return;
    m_bComparing = bCompare;
    m_surface = QImage();
    if (bCompare) {
        // The result's surface gives the bands around the picture and its place.
        m_surface = preview.copy();
        const QRect rectPicture = m_host.PreviewRect();
        BITMAP bm;
        if (m_engine.m_pSource->GetObject(&bm) && bm.bmWidth == m_engine.m_nWidth && bm.bmHeight == m_engine.m_nHeight)
            m_host.RenderPicture(bm, &m_surface);
        DrawLabel(&m_surface, rectPicture, m_host.LabelFont());
    }
    m_host.RepaintPreview();
}
