#include "platform/fonts.h"

#include <QApplication>
#include <QFont>

// The Windows dialog fonts are not on this system: fontconfig would send Latin text to a
// sans and kana to a fixed-width gothic. A proportional Japanese gothic stands in for both.
void AfxPrepareFonts()
{
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), {QStringLiteral("IPAPGothic")});
    QFont::insertSubstitutions(QStringLiteral("MS UI Gothic"), {QStringLiteral("IPAPGothic")});
    QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 9));
}
