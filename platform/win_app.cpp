/*
 * Keeps the application object, its profile store and the start-up sequence. Constructing a
 * CWinApp registers it in g_pApp, where AfxWinMain finds it once Qt, fonts and translations are
 * ready, and runs InitInstance and then ExitInstance. Profile reads and writes share one
 * QSettings, opened at first use under the registry key and application name of that moment. A
 * later change of m_strAppName alone therefore does not move an open store.
 */
#include "platform/win_app.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QSettings>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>

namespace {

CWinApp* g_pApp = nullptr;

QString ToQt(const std::string& str)
{
    return QString::fromUtf8(str.data(), static_cast<qsizetype>(str.size()));
}

QString ExecutableBaseName()
{
    const QString strPath = QCoreApplication::applicationFilePath();
    // The path is empty while no Qt application exists; the arguments are then tried, and an empty
    // name is the last resort. Only the last suffix goes: "tool.v2.bin" gives "tool.v2".
    if (!strPath.isEmpty())
        return QFileInfo(strPath).completeBaseName();
    const QStringList args = QCoreApplication::arguments();
    return args.isEmpty() ? QString() : QFileInfo(args.first()).completeBaseName();
}

}  // namespace

CWinApp::CWinApp()
{
    g_pApp = this;
}

CWinApp::~CWinApp()
{
    // An object constructed later may have taken the place, and its registration must survive.
    if (g_pApp == this)
        g_pApp = nullptr;
}

bool CWinApp::InitInstance()
{
    if (m_strAppName.empty())
        m_strAppName = ExecutableBaseName().toStdString();
    return true;
}

int CWinApp::ExitInstance()
{
    // Destroying the QSettings stores what is still pending, so this belongs before the
    // QApplication goes.
    m_pProfile.reset();
    return 0;
}

void CWinApp::SetRegistryKey(const std::string& strKey)
{
    m_strRegistryKey = strKey;
    // Closes the store under the old key; the next access opens one under the new key.
    m_pProfile.reset();
}

QSettings& CWinApp::Profile()
{
    if (m_strAppName.empty())
        m_strAppName = ExecutableBaseName().toStdString();
    if (!m_pProfile)
        m_pProfile = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 ToQt(m_strRegistryKey), ToQt(m_strAppName));
    return *m_pProfile;
}

int32_t CWinApp::GetProfileInt(const std::string& strSection, const std::string& strEntry,
                               int32_t nDefault)
{
    const QVariant value = Profile().value(ToQt(strSection) + QLatin1Char('/') + ToQt(strEntry));
    // Read back from the file every integer is a text; a list or anything else fails here.
    if (!value.isValid() || !value.canConvert<QString>())
        return nDefault;
    bool bOk = false;
    // Text that is no whole decimal int, such as "1.5" or "3000000000", clears bOk and so gives
    // the default.
    const int nValue = value.toString().toInt(&bOk, 10);  // toUInt would wrap negatives
    return bOk ? nValue : nDefault;
}

std::string CWinApp::GetProfileString(const std::string& strSection, const std::string& strEntry,
                                      const std::string& strDefault)
{
    const QVariant value = Profile().value(ToQt(strSection) + QLatin1Char('/') + ToQt(strEntry));
    // QSettings reads a value with unquoted commas back as a string list; that yields the default
    // too.
    if (!value.isValid() || value.typeId() == QMetaType::QStringList || !value.canConvert<QString>())
        return strDefault;
    return value.toString().toStdString();
}

bool CWinApp::WriteProfileInt(const std::string& strSection, const std::string& strEntry, int32_t nValue)
{
    QSettings& profile = Profile();
    profile.setValue(ToQt(strSection) + QLatin1Char('/') + ToQt(strEntry), static_cast<int>(nValue));
    // While writes are held the value stays in memory, where reads already see it; the result then
    // says nothing yet about the file.
    if (m_nHeldWrites == 0)
        profile.sync();
    return profile.status() == QSettings::NoError;
}

bool CWinApp::WriteProfileString(const std::string& strSection, const std::string& strEntry,
                                 const std::string& strValue)
{
    QSettings& profile = Profile();
    profile.setValue(ToQt(strSection) + QLatin1Char('/') + ToQt(strEntry), ToQt(strValue));
    if (m_nHeldWrites == 0)
        profile.sync();
    return profile.status() == QSettings::NoError;
}

void CWinApp::BeginProfileWrites()
{
    ++m_nHeldWrites;
}

bool CWinApp::EndProfileWrites()
{
    // With two nested holds the first end takes the count from 2 to 1 and stores nothing, the
    // second reaches 0 and stores. An end without a begin leaves the count at 0 and stores as
    // well.
    if (m_nHeldWrites > 0 && --m_nHeldWrites > 0)
        return true;
    QSettings& profile = Profile();
    profile.sync();
    return profile.status() == QSettings::NoError;
}

CWinApp* AfxGetApp()
{
    return g_pApp;
}

std::string AfxGetAppName()
{
    if (g_pApp && !g_pApp->m_strAppName.empty())
        return g_pApp->m_strAppName;
    return ExecutableBaseName().toStdString();
}

bool AfxHasDisplay(int argc, char** argv)
{
    for (const char* pszName : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* pszValue = std::getenv(pszName);
        // A variable that is set but empty names no display.
        if (pszValue && *pszValue)
            return true;
    }
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0)
            return true;
    return false;
}

#include "platform/fonts.h"
#include "platform/translation.h"

int AfxWinMain(int argc, char** argv)
{
    // Declared first because fonts and translators need it, and destroyed last, after
    // ExitInstance.
    QApplication application(argc, argv);
    AfxPrepareFonts();

    AfxInstallTranslations();

    CWinApp* pApp = AfxGetApp();
    if (!pApp)
        return 1;
    int nStatus = 0;
    try {
        // The result is not needed here: with no message loop to enter, ExitInstance follows
        // either way.
        pApp->InitInstance();
        nStatus = pApp->ExitInstance();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        nStatus = 1;
    }
    return nStatus;
}
