// The window in the desktop's language: run once under an English locale and once under C
// (the expected language is the first argument). Everything the window can show is read
// from the real widgets offscreen; the saved file must not depend on the language.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QToolTip>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressDialog>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/fonts.h"
#include "platform/translation.h"
#include "platform/win_app.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/format_files.h"
#include "tests/support/test_files.h"
#include "tests/ui/test_registry.h"
#include "tests/ui/window_events.h"
#include "ui/about_dlg.h"
#include "ui/retouch_dlg.h"

namespace {

const char* const kKey = "アプリケーション ウィザードで生成されたローカル アプリケーション";
// Set by RunLanguageTest before the tests start; English() reads it to pick which of two expected
// texts applies.
std::string g_strExpected;  // "en" or "ja"

// Kana, kanji and full-width forms all lie at 0x3000 or above, for example 深 at 0x6DF1, while the
// long dash in the window's title is 0x2014 and does not count.
bool HasJapanese(const QString& strText)
{
    for (const QChar ch : strText)
        if (ch.unicode() >= 0x3000)
            return true;
    return false;
}

}  // namespace

// Each test gets a fresh folder, application object and window from init(). Dialogs are answered
// by callbacks, so no test waits for a user, and the boxes asked for are kept for the test to
// check.
class LanguageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_pDir;
    // Declared before the window, so that the window is also destroyed first when members are torn
    // down.
    std::unique_ptr<CWinApp> m_pApp;
    std::unique_ptr<CRetouchDlg> m_pDlg;
    // The message boxes requested since init(), in order; tests check both the count and the
    // texts.
    std::vector<MessageBoxRequest> m_boxes;
    // What the file chooser answers. It is read when the chooser is asked, so a test sets it
    // before clicking Save.
    std::string m_strSaveAs;

    bool English() const { return g_strExpected == "en"; }
    QString Dir(const QString& strName) const { return m_pDir->path() + "/" + strName; }
    void Click(int nId) { QTest::mouseClick(m_pDlg->GetDlgItemAs<QAbstractButton>(nId), Qt::LeftButton); }
    // Pending events are run before returning, so the caller can look at the title and the boxes
    // straight away.
    void Drop(const QString& strName)
    {
        SendDrop(m_pDlg.get(), {QUrl::fromLocalFile(Dir(strName))});
        QCoreApplication::processEvents();
    }
    // Every text the window shows now: caption, buttons, labels, the list of kinds.
    QStringList ShownTexts() const
    {
        QStringList texts = {m_pDlg->windowTitle()};
        // findChildren searches the whole widget tree and does not skip hidden widgets, so texts
        // out of sight are collected too.
        for (QAbstractButton* pButton : m_pDlg->findChildren<QAbstractButton*>())
            texts << pButton->text();
        for (QLabel* pLabel : m_pDlg->findChildren<QLabel*>())
            texts << pLabel->text();
        // The kinds are list items rather than widgets, so the searches above do not find them.
        if (auto* pList = m_pDlg->GetDlgItemAs<QListWidget>(IDC_KINDLIST))
            for (int i = 0; i < pList->count(); ++i)
                texts << pList->item(i)->text();
        return texts;
    }
    // Sends a help event straight to the line edit inside the quality box, as if the pointer
    // rested 5 pixels in from its corner, and returns the text QToolTip then holds. This needs no
    // real pointer and no hover delay.
    QString QualityTip() const
    {
        QLineEdit* pQuality = m_pDlg->GetDlgItemAs<QComboBox>(IDC_QUALITY)->lineEdit();
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), pQuality->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(pQuality, &help);
        return QToolTip::text();
    }
    QStringList WindowMenuTexts()
    {
        QStringList texts;
        // Armed before the click, because a menu that runs its own event loop would keep the click
        // from returning until it is closed. The callback then fires inside that loop, reads the
        // entries and closes the menu. It writes to a local by reference, and the wait below keeps
        // that local alive meanwhile.
        QTimer::singleShot(100, [&texts] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu)
                return;
            for (QAction* pAction : pMenu->actions())
                if (!pAction->isSeparator())
                    texts << pAction->text();
            pMenu->close();
        });
        // Sent to the native window rather than to a widget, so Qt itself finds the widget at (40,
        // 40).
        QTest::mouseClick(m_pDlg->windowHandle(), Qt::RightButton, {}, QPoint(40, 40));
        (void)QTest::qWaitFor([&texts] { return !texts.isEmpty(); });  // an empty list fails the caller
        return texts;
    }

private slots:
    // Qt Test calls this before each test. The answerers are in place before the window exists, so
    // a box raised while it is being built is answered and recorded as well.
    void init()
    {
        // The settings are global to the process; without this, what one test changed would reach
        // the next.
        AppSettings = AppSettingsRecord();
        m_boxes.clear();
        // Yes/No questions are answered No and other boxes OK. The carry-over and replace
        // questions therefore both get No.
        SetMessageBoxAnswerer([this](const MessageBoxRequest& request) {
            m_boxes.push_back(request);
            return (request.nType & MB_BUTTONMASK) == MB_YESNO ? IDNO : IDOK;
        });
        SetFileDialogAnswerer([this](const FileDialogRequest&) -> std::optional<std::string> { return m_strSaveAs; });
        m_pDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/llangXXXXXX");
        QVERIFY(WriteTestJpeg(Dir("photo.jpg").toStdString(), 97, 61));
        m_pApp = std::make_unique<CWinApp>();
        m_pApp->m_strAppName = "LanguageTest";
        m_pApp->SetRegistryKey(kKey);
        m_pDlg = std::make_unique<CRetouchDlg>();
        m_pDlg->Create();
        m_pDlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_pDlg.get()));
    }
    // The window goes first, while the application object and the answerers are still there. The
    // answerers capture this object, so they are removed before it can go away.
    void cleanup()
    {
        m_pDlg.reset();
        m_pApp.reset();
        SetMessageBoxAnswerer({});
        SetFileDialogAnswerer({});
    }

    void languageIsTheDesktops()
    {
        QCOMPARE(AfxUiLanguage(), g_strExpected);
        // Qt's own boxes and choosers speak the same language.
        const QString strCancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
        // Compares two booleans: in English the text must be exactly "Cancel", in Japanese it must
        // be anything else. Without a loaded translation translate() returns the source text, so a
        // missing Japanese catalogue fails here.
        QCOMPARE(strCancel == QStringLiteral("Cancel"), English());
    }

    // Gathers texts from one state of the window after another into a single list, then looks for
    // a sample from each place in the expected language. The English run also checks that no
    // gathered text holds Japanese.
    void everyTextOfTheWindow()
    {
        const struct {
            int nId;
            const char* pszJapanese;
            const char* pszEnglish;
        } buttons[] = {
            {IDC_SHARP, "シャープ", "Sharpen"}, {IDC_PENCIL, "鉛筆画", "Pencil"}, {IDC_SOFT, "ソフト", "Soften"},
            {IDC_SATURATION, "彩度", "Color"}, {IDC_AUTO, "自動補正", "Auto"}, {IDC_FRAME, "額縁", "Frame"},
            {IDC_GLASS, "グラス", "Glass"}, {IDC_OPEN, "開く", "Open"}, {IDOK, "保存", "Save"},
            {IDCANCEL, "終了", "Exit"},
        };
        for (const auto& button : buttons)
            QCOMPARE(m_pDlg->GetDlgItemAs<QAbstractButton>(button.nId)->text(),
                     QString::fromUtf8(English() ? button.pszEnglish : button.pszJapanese));
        QCOMPARE(m_pDlg->windowTitle(), QString::fromUtf8(English() ? "Lumetto V1.06" : "るめっと V1.06"));

        // Each effect's labels and kinds, the menu, the questions and reports.
        QStringList texts = ShownTexts();
        // Open, Save and Exit are skipped because they do not select an effect; each of the others
        // changes the labels and kinds, so the texts are read again after each click.
        for (const auto& button : buttons)
            if (button.nId != IDC_OPEN && button.nId != IDOK && button.nId != IDCANCEL) {
                Click(button.nId);
                texts << ShownTexts();
            }
        texts << WindowMenuTexts();
        Drop(QStringLiteral("photo.jpg"));
        Click(IDC_SHARP);  // the carry-over question
        // Opening for writing creates the file, and the temporary QFile closes it at once, which
        // leaves zero bytes under a .jpg name.
        QFile(Dir("text.jpg")).open(QIODevice::WriteOnly);
        Drop(QStringLiteral("text.jpg"));  // not a JPEG
        // One box from the effect clicked with a photo open, one from the empty file.
        QCOMPARE(m_boxes.size(), size_t(2));
        for (const MessageBoxRequest& box : m_boxes)
            texts << QString::fromStdString(box.strText) << QString::fromStdString(box.strCaption);
        const QString strTip = QualityTip();
        texts << strTip;
        // Parented to the window but living on the stack: it is destroyed when the test returns,
        // before cleanup() deletes its parent, so it is not deleted twice.
        CAboutDlg about(m_pDlg.get());
        about.Create();
        texts << about.windowTitle();
        for (QLabel* pLabel : about.findChildren<QLabel*>())
            texts << pLabel->text();

        // On a string list contains() matches a whole entry, so these must be complete texts. The
        // tip is a single string holding numbers, so there only a part is looked for.
        QVERIFY(texts.contains(QString::fromUtf8(English() ? "Depth" : "深度")));
        QVERIFY(texts.contains(QString::fromUtf8(English() ? "Bold dotted frame" : "はっきりドット額縁")));
        QVERIFY(texts.contains(QString::fromUtf8(English() ? "Save recipe..." : "レシピを保存...")));
        QVERIFY(texts.contains(QString::fromUtf8(English() ? "Saturation" : "彩度")));  // a row's label
        QVERIFY(texts.contains(QString::fromUtf8(English() ? "Lightness" : "明度")));
        QVERIFY2(strTip.contains(QString::fromUtf8(English() ? " bytes (" : " バイト（")), qPrintable(strTip));
        QVERIFY(texts.contains(QString::fromUtf8(English() ? "About Lumetto" : "バージョン情報 るめっと")));
        QVERIFY(texts.contains(QString::fromUtf8(English() ? "Carry the effect over to the next one?"
                                                           : "効果をそのまま引き継ぎますか？")));
        // Only this direction can be checked, since Japanese texts legitimately hold Latin
        // letters, as in "V1.06".
        if (English())
            for (const QString& strText : texts)
                QVERIFY2(!HasJapanese(strText), qPrintable(strText));
    }

    // What opening a photo found, in the title's note after its name and size.
    void openNotesInTheWindowsLanguage()
    {
        const std::string strWhole = ReadFileBytes(Dir("photo.jpg").toStdString());
        // The first half still holds the start of the JPEG, so the photo is expected to open with
        // a note instead of being refused.
        WriteFileBytes(Dir("cut.jpg").toStdString(), strWhole.substr(0, strWhole.size() / 2));
        // Samples of 16 bits and an alpha of 128 in every pixel, so two notes are expected, joined
        // in one title.
        QVERIFY(WriteTestTiff(Dir("scan.tiff").toStdString(), 40, 30, [](int, int) { return Rgba{10, 20, 30, 128}; },
                              16, true));
        const struct {
            const char* pszName;
            const char* pszJapanese;
            const char* pszEnglish;
        } cases[] = {
            {"cut.jpg", "壊れているおそれ: Premature end of JPEG file", "may be damaged: Premature end of JPEG file"},
            {"scan.tiff", "16 ビットを 8 ビットに変換、透明部分は白地で表示",
             "16-bit samples reduced to 8 bits; transparent parts shown over white"},
        };
        for (const auto& c : cases) {
            Drop(QString::fromUtf8(c.pszName));
            const QString strTitle = m_pDlg->windowTitle();
            // Matching from the closing bracket leaves out the name and size, and requires the
            // note to be the last thing in the title.
            QVERIFY2(strTitle.endsWith(QStringLiteral(") — ") + QString::fromUtf8(English() ? c.pszEnglish : c.pszJapanese)),
                     qPrintable(strTitle));
        }
        QVERIFY(m_boxes.empty());
    }

    // 複数の写真に適用...: the chooser's caption, the question naming the results already there,
    // and the progress dialog wide enough to show its whole title beside the title bar's buttons.
    void applyManyInTheWindowsLanguage()
    {
        const std::vector<std::string> chosen = {Dir("photo.jpg").toStdString()};
        // The result for photo.jpg is named photom.jpg, so this file is what makes the replace
        // question appear.
        WriteFileBytes(Dir("photom.jpg").toStdString(), "earlier work");
        std::string strChooserTitle;
        // Captures locals by reference, so it has to be removed before this function returns; that
        // is done ahead of the first check that could leave early.
        SetFilesDialogAnswerer([&](const FileDialogRequest& request) {
            strChooserTitle = request.strTitle;
            return chosen;
        });
        QString strProgressTitle;
        int nProgressWidth = 0;
        // The progress dialog exists only during the run, so it is sampled every millisecond and
        // the last visible state kept. If it is never seen, the title stays empty and the width 0,
        // and the checks below fail.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* pProgress = m_pDlg->findChild<QProgressDialog*>(); pProgress && pProgress->isVisible()) {
                strProgressTitle = pProgress->windowTitle();
                nProgressWidth = pProgress->width();
            }
        });
        poll.start(1);
        const QString strItem = QString::fromUtf8(English() ? "Apply to several photos..." : "複数の写真に適用...");
        QTimer choose;
        QObject::connect(&choose, &QTimer::timeout, [&] {
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu)
                return;
            // Stopped before the entry is triggered: the run handles events of its own, and
            // another tick there would enter this callback again.
            choose.stop();
            for (QAction* pAction : pMenu->actions())
                if (pAction->text() == strItem)
                    pAction->trigger();
            pMenu->close();
        });
        choose.start(20);
        // Both timers must already be running, as the menu and the run are served from within this
        // call. The checks below rely on the run being over when it returns.
        m_pDlg->TrackSystemMenu(m_pDlg->mapToGlobal(QPoint(10, 10)));
        poll.stop();
        SetFilesDialogAnswerer({});

        QCOMPARE(AfxText(strChooserTitle), QString::fromUtf8(English() ? "Choose the photos to apply the steps to"
                                                                      : "適用する写真を選択"));
        QCOMPARE(m_boxes.size(), size_t(2));  // the question, then the summary
        QCOMPARE(QString::fromStdString(m_boxes[0].strText),
                 QString::fromUtf8(English() ? "1 of the results would replace files that are already there. Replace them?"
                                            : "保存先に同じ名前のファイルが 1 個あります。上書きしますか？") +
                     "\n\n" + Dir("photom.jpg"));
        QCOMPARE(strProgressTitle, QString::fromUtf8(English() ? "Apply to several photos" : "複数の写真に適用"));
        // Measured in bold, with 3 * 24 = 72 pixels added: a title 200 pixels wide needs a dialog
        // of at least 273.
        QFont titleFont = m_pDlg->font();
        titleFont.setBold(true);
        QVERIFY2(nProgressWidth > QFontMetrics(titleFont).horizontalAdvance(strProgressTitle) + 3 * 24,
                 qPrintable(QString::number(nProgressWidth)));
    }

    // The language changes the words only: the file saved is what the batch tool writes.
    void savedBytesDoNotDependOnTheLanguage()
    {
        // Chosen before the photo is dropped: clicking an effect with a photo open can raise the
        // carry-over question, and any box fails the check below.
        Click(IDC_PENCIL);
        Drop(QStringLiteral("photo.jpg"));
        m_strSaveAs = Dir("window.jpg").toStdString();
        Click(IDOK);
        QVERIFY(m_boxes.empty());

        QProcess batch;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Only the child process is changed: it gets LANG=C in both runs, while this process keeps
        // its own language.
        env.insert(QStringLiteral("LANG"), QStringLiteral("C"));
        batch.setProcessEnvironment(env);
        // Reduction and quality come from the live settings, so the tool works with the same
        // values as the window.
        batch.start(QStringLiteral(LUMETTO_BATCH), {"-r", QString::number(AppSettings.CompressDenom), "-q",
                                                    QString::number(AppSettings.CompressRate), "-e", "pencil",
                                                    "-o", Dir("batch.jpg"), Dir("photo.jpg")});
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitCode(), 0);
        const QByteArray windowBytes = FileBytes(Dir("window.jpg"));
        // Guards the comparison below, which two empty results would pass.
        QVERIFY(windowBytes.size() > 100);
        QVERIFY(windowBytes == FileBytes(Dir("batch.jpg")));
    }
};

namespace {

// Returns 2 for a missing or unknown language, otherwise the result of Qt Test.
int RunLanguageTest(int argc, char** argv)
{
    // First argument: the language expected, taken away before Qt Test reads the rest.
    if (argc < 2 || (std::strcmp(argv[1], "en") != 0 && std::strcmp(argv[1], "ja") != 0)) {
        std::fputs("usage: test_ui language en|ja [Qt Test options]\n", stderr);
        return 2;
    }
    g_strExpected = argv[1];
    // Works on a copy of the pointers and leaves argv alone: {test_ui, en, -v2} becomes {test_ui,
    // -v2} with a count of 2. QApplication keeps a reference to the count, so both must outlive
    // it.
    std::vector<char*> args(argv, argv + argc);
    args.erase(args.begin() + 1);
    int nArgs = argc - 1;

    QTemporaryDir configDir;
    // Set before the application starts, so that configuration looked up through this variable
    // lands in a temporary folder and not in the user's own.
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    QApplication app(nArgs, args.data());
    AfxPrepareFonts();
    // Needs the application object, and has to precede init(), whose window is expected to be in
    // the right language from the start.
    AfxInstallTranslations();
    LanguageTest test;
    return QTest::qExec(&test, nArgs, args.data());
}

// The initializer registers the runner before main() starts; the variable itself is never read.
[[maybe_unused]] const bool s_bRegistered = RegisterUiTest("language", RunLanguageTest);

}  // namespace

#include "language_test.moc"
