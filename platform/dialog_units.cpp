#include "platform/dialog_units.h"

#include <QFont>
#include <QFontMetrics>
#include <QRect>

namespace {

// Rounded a × b / c, as the dialog manager scales.
int MulDiv(int a, int b, int c)
{
    const long long n = static_cast<long long>(a) * b;
    return static_cast<int>(n >= 0 ? (n + c / 2) / c : (n - c / 2) / c);
}

}  // namespace

DialogBaseUnits MeasureDialogBaseUnits(const QFont& font)
{
    // QFontMetrics::averageCharWidth reads a font table and comes out a pixel narrow.
    const QFontMetrics metrics(font);
    const int nAlphabet = metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(nAlphabet / 26 + 1) / 2, metrics.height()};
}

QRect MapDialogRect(const DialogBaseUnits& units, int x, int y, int cx, int cy)
{
    // The far edges are rounded as the near ones are, so that a control that ends where its
    // window ends in dialog units does so in pixels too, and neighbours stay neighbours.
    const int nLeft = MulDiv(x, units.cx, 4);
    const int nTop = MulDiv(y, units.cy, 8);
    return QRect(nLeft, nTop, MulDiv(x + cx, units.cx, 4) - nLeft, MulDiv(y + cy, units.cy, 8) - nTop);
}
