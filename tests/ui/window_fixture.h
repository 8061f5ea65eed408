// The main window driven through its controls, offscreen, with message boxes and file
// dialogs answered through the seam; real JPEG files, real QSettings in a temp folder.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/fonts.h"
#include "platform/win_app.h"
#include "tests/ui/test_registry.h"
#include "tests/ui/window_events.h"
#include "ui/retouch_dlg.h"

inline const char* const kKey = "アプリケーション ウィザードで生成されたローカル アプリケーション";
inline const char* const kSection = "SnapwellerSettings";

// What the message boxes and file dialogs were asked, and the answers queued for them.
struct Answers {
    std::vector<MessageBoxRequest> boxes;
    std::deque<int> boxAnswers;  // IDYES/IDNO; IDNO when none is queued
    std::vector<FileDialogRequest> files;
    std::deque<std::optional<std::string>> fileAnswers;  // cancelled when none is queued
};
extern Answers g_answers;

QString ConfPath(const std::string& strApp);
QString ReadText(const QString& strPath);
// Chooses the window menu item with the given text once the menu has opened.
void ChooseMenuItemSoon(const QString& strText);

// Each test starts with fresh settings, answers, a temporary folder holding photo.jpg
// (64 × 48) and an application of its own; the window is opened by the test.
class WindowFixture : public QObject {
    Q_OBJECT

protected:
    std::unique_ptr<CWinApp> m_pApp;
    std::unique_ptr<CRetouchDlg> m_pDlg;
    std::unique_ptr<QTemporaryDir> m_pDir;
    int m_nRun = 0;

    // A new application name per test: its own settings file, no cached values.
    CWinApp& NewApp();
    // A fixed seed starts the window's generator as the batch tool's --seed does.
    CRetouchDlg& OpenDialog(std::optional<unsigned> fixedSeed = std::nullopt);
    // Destroys the window (which saves the settings) and returns the settings file's text.
    QString CloseDialog();
    template <class T>
    T* Item(int nId) { return m_pDlg->GetDlgItemAs<T>(nId); }
    QString Dir(const QString& strName = {}) const;
    std::string Path(const QString& strName) const { return Dir(strName).toStdString(); }
    void Click(int nId);
    void TypeInto(int nId, const QString& strKeys);
    // Marks the working picture so that a later reprocessing shows.
    void MarkWork();
    bool WorkMarked() const;
    // The working picture's bytes, and those of a fresh engine that sharpens the same file
    // at the same reduction by nDepth: what the window must show for that depth.
    QByteArray WorkBytes() const;
    QByteArray SharpenedBytes(const QString& strName, int nDepth) const;
    // A key as a person gives it: autorepeated presses and releases between the first
    // press and the last release when held.
    static void SendKey(QWidget* pTarget, QEvent::Type type, int nKey, bool bAutoRepeat = false);
    QImage Shown();
    void LoadByDrop(const QString& strName);

private slots:
    void init();
    void cleanup();
};

// Runs one test class in an application of its own.
template <class T>
int RunUiTest(int argc, char** argv)
{
    // QSettings fixes its folders at first use: one private folder for the whole run.
    QTemporaryDir configDir;
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    QApplication app(argc, argv);
    AfxPrepareFonts();
    // Every test starts where cleanup leaves the last one.
    QDir::setCurrent(QDir::tempPath());
    T test;
    return QTest::qExec(&test, argc, argv);
}

// Registers a test class of the fixture under a name: test_ui NAME [Qt Test options].
#define LUMETTO_UI_TEST(name, Class)                                                            \
    [[maybe_unused]] static const bool s_bRegistered##Class =                                    \
        RegisterUiTest(#name, [](int argc, char** argv) { return RunUiTest<Class>(argc, argv); });
