/*
 * Runs the real main window for each test and replaces the person in front of it with sent events
 * and queued answers. init resets the settings and g_answers, installs the answerers, writes the
 * test photo and creates the application; a test must then call OpenDialog before any helper that
 * uses m_pDlg. Dialog requests collect in g_answers, where the tests read them. Helpers that touch
 * the working picture let pending work finish first. CloseDialog and cleanup destroy the window
 * while its application still exists.
 */
#include "tests/ui/window_fixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QStandardPaths>
#include <QTimer>

#include <cstring>

#include "picture/dib_image.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/test_files.h"

Answers g_answers;

QString ConfPath(const std::string& strApp)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
           QString::fromUtf8(kKey) + "/" + QString::fromStdString(strApp) + ".conf";
}

// A missing file and an empty one give the same result, so a check that a key is absent also
// passes when nothing was written.
QString ReadText(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Call it before opening the menu, which may block until closed. The text must match exactly,
// ampersands included.
void ChooseMenuItemSoon(const QString& strText)
{
    QTimer::singleShot(100, [strText] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu)
            return;
        for (QAction* pAction : pMenu->actions())
            if (pAction->text() == strText)
                pAction->trigger();
        pMenu->close();
    });
}

CWinApp& WindowFixture::NewApp()
{
    m_pApp = std::make_unique<CWinApp>();
    // The counter rises before use and is never reset: UiTest1, UiTest2 and so on, so no two
    // applications of one run share a settings file.
    m_pApp->m_strAppName = "UiTest" + std::to_string(++m_nRun);
    m_pApp->SetRegistryKey(kKey);
    return *m_pApp;
}

CRetouchDlg& WindowFixture::OpenDialog(std::optional<unsigned> fixedSeed)
{
    m_pDlg = std::make_unique<CRetouchDlg>();
    // Seeded before Create, so that anything drawn at random during creation already follows the
    // seed.
    if (fixedSeed)
        m_pDlg->m_engine.StartRandom(fixedSeed);
    m_pDlg->Create();
    m_pDlg->show();
    QCoreApplication::processEvents();
    return *m_pDlg;
}

QString WindowFixture::CloseDialog()
{
    m_pDlg.reset();
    return ReadText(ConfPath(m_pApp->m_strAppName));
}

QString WindowFixture::Dir(const QString& strName) const
{
    return m_pDir->path() + (strName.isEmpty() ? "" : "/" + strName);
}

void WindowFixture::Click(int nId)
{
    QTest::mouseClick(Item<QAbstractButton>(nId), Qt::LeftButton);
}

void WindowFixture::TypeInto(int nId, const QString& strKeys)
{
    QLineEdit* pEdit = Item<QLineEdit>(nId);
    pEdit->setFocus();
    // With the old text selected, the first key replaces it instead of adding to it.
    pEdit->selectAll();
    QTest::keyClicks(pEdit, strKeys);
}

void WindowFixture::MarkWork()
{
    // Work still pending would otherwise overwrite the mark later and look like a reprocessing.
    m_pDlg->CompleteWork();
    DibImage* pWork = m_pDlg->m_engine.m_pWork->GetDib();
    std::memset(pWork->Bits(), 0x77, pWork->SizeBytes());
}

bool WindowFixture::WorkMarked() const
{
    m_pDlg->CompleteWork();
    return m_pDlg->m_engine.m_pWork->GetDib()->Bits()[0] == 0x77;
}

QByteArray WindowFixture::WorkBytes() const
{
    m_pDlg->CompleteWork();
    const DibImage* pWork = m_pDlg->m_engine.m_pWork->GetDib();
    // Copies the bytes, so the result stays valid when the picture is processed again or the
    // window is closed.
    return QByteArray(reinterpret_cast<const char*>(pWork->Bits()), qsizetype(pWork->SizeBytes()));
}

QByteArray WindowFixture::SharpenedBytes(const QString& strName, int nDepth) const
{
    CImageEngine reference;
    // A failed load gives an empty array.
    if (!reference.LoadJpeg(Path(strName), AppSettings.CompressDenom))
        return {};
    reference.SetParams(nDepth, 50, 50);
    reference.Process();
    const DibImage* pWork = reference.m_pWork->GetDib();
    return QByteArray(reinterpret_cast<const char*>(pWork->Bits()), qsizetype(pWork->SizeBytes()));
}

void WindowFixture::SendKey(QWidget* pTarget, QEvent::Type type, int nKey, bool bAutoRepeat)
{
    QKeyEvent key(type, nKey, Qt::NoModifier, QString(), bAutoRepeat);
    QCoreApplication::sendEvent(pTarget, &key);
}

QImage WindowFixture::Shown()
{
    return m_pDlg->grab(m_pDlg->GetDlgItem(IDC_PICTURE)->geometry()).toImage();
}

void WindowFixture::LoadByDrop(const QString& strName)
{
    SendDrop(m_pDlg.get(), {QUrl::fromLocalFile(Dir(strName))});
    QCoreApplication::processEvents();
}

void WindowFixture::init()
{
    AppSettings = AppSettingsRecord();
    g_answers = Answers();
    SetMessageBoxAnswerer([](const MessageBoxRequest& request) {
        g_answers.boxes.push_back(request);
        // Without a queued answer a question is declined: No, or Cancel where there is one. A
        // plain message gets OK.
        if (g_answers.boxAnswers.empty())
            switch (request.nType & MB_BUTTONMASK) {
            case MB_YESNO: return IDNO;
            case MB_YESNOCANCEL: return IDCANCEL;
            default: return IDOK;
            }
        const int nAnswer = g_answers.boxAnswers.front();
        g_answers.boxAnswers.pop_front();
        return nAnswer;
    });
    SetFileDialogAnswerer([](const FileDialogRequest& request) -> std::optional<std::string> {
        g_answers.files.push_back(request);
        if (g_answers.fileAnswers.empty())
            return std::nullopt;
        std::optional<std::string> answer = g_answers.fileAnswers.front();
        g_answers.fileAnswers.pop_front();
        return answer;
    });
    m_pDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/luiXXXXXX");
    QVERIFY(WriteTestJpeg(Path("photo.jpg"), 64, 48));
    NewApp();
}

void WindowFixture::cleanup()
{
    m_pDlg.reset();
    m_pApp.reset();
    // Leaves the test's temporary folder, in case a file dialog or the test made it the current
    // one.
    QDir::setCurrent(QDir::tempPath());
    SetMessageBoxAnswerer({});
    SetFileDialogAnswerer({});
    SetFilesDialogAnswerer({});
}
