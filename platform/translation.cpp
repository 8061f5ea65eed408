/*
 * Settles on Japanese or English from the message locale and the desktop's language list, then
 * installs Qt translators for that choice. The text functions look a source text up in the
 * installed translators and get the source text itself back when none knows it, which is why
 * Japanese needs no file of the program's own.
 */
#include "platform/translation.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace {

constexpr const char* kContext = "Text";
constexpr const char* kTemplateContext = "DialogTemplate";

QString MessagesLocale()
{
    // The first variable that is set and not empty decides, so LC_ALL outranks LANG.
    for (const char* pszName : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString strValue = qEnvironmentVariable(pszName);
        if (!strValue.isEmpty())
            return strValue;
    }
    return {};
}

bool IsCLocale(const QString& strLocale)
{
    // "C.UTF-8" counts through the prefix with its dot; no variable set at all counts as C too.
    return strLocale.isEmpty() || strLocale == QLatin1String("C") || strLocale == QLatin1String("POSIX") ||
           strLocale.startsWith(QLatin1String("C."));
}

void Install(const QString& strName, const QString& strFolder)
{
    // The application owns an installed translator; one that found no file is deleted at once, and
    // texts stay as they are.
    auto* pTranslator = new QTranslator(QCoreApplication::instance());
    if (pTranslator->load(strName, strFolder))
        QCoreApplication::installTranslator(pTranslator);
    else
        delete pTranslator;
}

}  // namespace

QString AfxText(const char* pszText)
{
    return QCoreApplication::translate(kContext, pszText ? pszText : "");
}

QString AfxText(const std::string& strText)
{
    return AfxText(strText.c_str());
}

QString AfxTemplateText(const char* pszText)
{
    return QCoreApplication::translate(kTemplateContext, pszText ? pszText : "");
}

std::string AfxUiLanguage()
{
    if (IsCLocale(MessagesLocale()))
        return "ja";
    for (const QString& strLanguage : QLocale::system().uiLanguages()) {
        // Just the language part counts: "en-US" gives "en".
        const QString strPrimary = strLanguage.section(QLatin1Char('-'), 0, 0).toLower();
        if (strPrimary == QLatin1String("en") || strPrimary == QLatin1String("ja"))
            return strPrimary.toStdString();
    }
    return "ja";
}

void AfxInstallTranslations()
{
    const QString strLanguage = QString::fromStdString(AfxUiLanguage());
    Install(QStringLiteral("qtbase_") + strLanguage, QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    if (strLanguage != QLatin1String("ja"))
        Install(strLanguage, QStringLiteral(":/translations"));
}
