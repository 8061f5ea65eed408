// The main window driven through its controls, offscreen, with message boxes and file
// dialogs answered through the seam; real JPEG files, real QSettings in a temp folder.
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QWindow>
#include <QtTest>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

#include "picture/dib_image.h"
#include "engine/random.h"
#include "platform/command_line.h"
#include "platform/common_dialogs.h"
#include "platform/fonts.h"
#include "platform/win_app.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "settings/effect_params.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_events.h"
#include "ui/about_dlg.h"
#include "ui/retouch_dlg.h"

namespace {

// Each test opens the window on a settings file of its own, acts through clicks, keys, drops and
// menus, and then checks the controls, the engine, the stored settings and the written files.
// init() and cleanup() surround each test and each data row, resetting the global settings record,
// the dialog answers, the temporary folder and the random seed. The answerers set in init() note
// each request in g_answers and return the next queued answer, so answers are queued before the
// action that asks. Reprocessing waits for the event loop, so tests call processEvents() before
// they look at the picture. Expected pictures come from a separate engine or from the batch tool.
const char* const kKey = "アプリケーション ウィザードで生成されたローカル アプリケーション";
// kKey names the folder and kSection the group inside the file: WriteProfileInt(kSection, "Hue",
// -180) corresponds to the line Hue=-180 under [SnapwellerSettings].
const char* const kSection = "SnapwellerSettings";

// The two vectors grow in the order the window asks, and the two deques are used up from the
// front. A test can therefore check both what was asked and how often, and an answer nobody
// fetched stays in its queue for the next question. init() replaces the whole object, so nothing
// passes from one test to another.
struct Answers {
    std::vector<MessageBoxRequest> boxes;
    std::deque<int> boxAnswers;  // IDYES/IDNO; IDNO when none is queued
    std::vector<FileDialogRequest> files;
    std::deque<std::optional<std::string>> fileAnswers;  // cancelled when none is queued
};
Answers g_answers;

// The third test of a run gets <config folder>/<kKey>/UiTest3.conf. The config folder is the
// private one that main() puts into XDG_CONFIG_HOME.
QString ConfPath(const std::string& strApp)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" +
           QString::fromUtf8(kKey) + "/" + QString::fromStdString(strApp) + ".conf";
}

// A file that can't be opened gives an empty string, so a test that looks for a key in it fails at
// its own check.
QString ReadText(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

// The window needs the application object for as long as it lives, since its destructor saves the
// settings. That is why cleanup() resets m_pDlg before m_pApp, and a test that makes its own
// window puts it into m_pDlg too.
class UiTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CWinApp> m_pApp;
    std::unique_ptr<CRetouchDlg> m_pDlg;
    std::unique_ptr<QTemporaryDir> m_pDir;
    // Qt Test uses one UiTest object for the whole run, so the count goes on from test to test and
    // from one data row to the next, and no application name comes up twice.
    int m_nRun = 0;

    // A new application name per test: its own settings file, no cached values.
    CWinApp& NewApp()
    {
        m_pApp = std::make_unique<CWinApp>();
        m_pApp->m_strAppName = "UiTest" + std::to_string(++m_nRun);
        m_pApp->SetRegistryKey(kKey);
        return *m_pApp;
    }
    // Values a test wants the window to start with must be stored before this call. The
    // processEvents() at the end lets work that was queued during start-up happen before the test
    // goes on. The returned reference ends with the next CloseDialog() or OpenDialog().
    CRetouchDlg& OpenDialog()
    {
        m_pDlg = std::make_unique<CRetouchDlg>();
        m_pDlg->Create();
        m_pDlg->show();
        QCoreApplication::processEvents();
        return *m_pDlg;
    }
    // Destroys the window (which saves the settings) and returns the settings file's text.
    QString CloseDialog()
    {
        // The window has to be gone before the file is read, because the settings are written on
        // its destruction. m_pApp stays, so a second OpenDialog() in the same test reads back what
        // the first window stored.
        m_pDlg.reset();
        return ReadText(ConfPath(m_pApp->m_strAppName));
    }
    // The control belongs to the window, so a pointer from here must not be kept across
    // CloseDialog(). The caller has to name the right widget type for the id.
    template <class T>
    T* Item(int nId) { return m_pDlg->GetDlgItemAs<T>(nId); }
    // Without a name this is the temporary folder itself, which manyFilesCancelKeepsFinishedOnes()
    // lists.
    QString Dir(const QString& strName = {}) const { return m_pDir->path() + (strName.isEmpty() ? "" : "/" + strName); }
    std::string Path(const QString& strName) const { return Dir(strName).toStdString(); }
    void Click(int nId) { QTest::mouseClick(Item<QAbstractButton>(nId), Qt::LeftButton); }
    // Selecting everything makes the first key replace the old number. The box changes with each
    // key, so "30" passes through "3" first, and the window reacts to both texts.
    void TypeInto(int nId, const QString& strKeys)
    {
        QLineEdit* pEdit = Item<QLineEdit>(nId);
        pEdit->setFocus();
        pEdit->selectAll();
        QTest::keyClicks(pEdit, strKeys);
    }
    // Marks the working picture so that a later reprocessing shows.
    void MarkWork()
    {
        // The bytes are overwritten behind the window's back: nothing is told to redraw or to
        // process. A later pass replaces them, while a plain repaint leaves them as they are. The
        // engine must already have a working picture.
        DibImage* pWork = m_pDlg->m_engine.m_pWork->GetDib();
        std::memset(pWork->Bits(), 0x77, pWork->SizeBytes());
    }
    // Only the first byte is looked at, while MarkWork() fills them all. This works as long as the
    // effect's true result for the test picture doesn't start with 0x77.
    bool WorkMarked() const { return m_pDlg->m_engine.m_pWork->GetDib()->Bits()[0] == 0x77; }
    // The working picture's bytes, and those of a fresh engine that sharpens the same file
    // at the same reduction by nDepth: what the window must show for that depth.
    QByteArray WorkBytes() const
    {
        // The bytes are copied, so a result taken here stays the same when the engine processes
        // again.
        const DibImage* pWork = m_pDlg->m_engine.m_pWork->GetDib();
        return QByteArray(reinterpret_cast<const char*>(pWork->Bits()), qsizetype(pWork->SizeBytes()));
    }
    QByteArray SharpenedBytes(const QString& strName, int nDepth) const
    {
        // A new engine sharpens without being told an effect, so only the depth is varied and the
        // other two parameters stay at 50. The reduction is read from AppSettings at the time of
        // the call, which must still be the one the window loaded with. A failed load gives an
        // empty array, which can't equal a real picture.
        CImageEngine reference;
        if (!reference.LoadJpeg(Path(strName), AppSettings.CompressDenom))
            return {};
        reference.SetParams(nDepth, 50, 50);
        reference.Process();
        const DibImage* pWork = reference.m_pWork->GetDib();
        return QByteArray(reinterpret_cast<const char*>(pWork->Bits()), qsizetype(pWork->SizeBytes()));
    }
    // A key as a person gives it: autorepeated presses and releases between the first
    // press and the last release when held.
    static void SendKey(QWidget* pTarget, QEvent::Type type, int nKey, bool bAutoRepeat = false)
    {
        // The event is built by hand because the autorepeat flag is needed. sendEvent() delivers
        // it before returning, so the widget has handled the key when the next one is sent.
        QKeyEvent key(type, nKey, Qt::NoModifier, QString(), bAutoRepeat);
        QCoreApplication::sendEvent(pTarget, &key);
    }
    QImage Shown()
    {
        // The grab is cut to the preview area, so its pixel (0, 0) is the area's top left corner
        // and positions from PreviewRect() can be used in it directly.
        return m_pDlg->grab(m_pDlg->GetDlgItem(IDC_PICTURE)->geometry()).toImage();
    }
    void LoadByDrop(const QString& strName)
    {
        // When this returns, the queued processing has run as well, so the working picture can be
        // compared at once. A file that can't be decoded leaves its message in g_answers.boxes.
        SendDrop(m_pDlg.get(), {QUrl::fromLocalFile(Dir(strName))});
        QCoreApplication::processEvents();
    }

private slots:
    void init()
    {
        // AppSettings is global and still holds what the previous test's window put there. It is
        // reset before any window is made.
        AppSettings = AppSettingsRecord();
        g_answers = Answers();
        SetMessageBoxAnswerer([](const MessageBoxRequest& request) {
            g_answers.boxes.push_back(request);
            // With an empty queue a question gets No and a plain message gets OK. For the exit
            // question this means that the window stays open unless the test has queued IDYES.
            if (g_answers.boxAnswers.empty())
                return (request.nType & MB_BUTTONMASK) == MB_YESNO ? IDNO : IDOK;
            const int nAnswer = g_answers.boxAnswers.front();
            g_answers.boxAnswers.pop_front();
            return nAnswer;
        });
        SetFileDialogAnswerer([](const FileDialogRequest& request) -> std::optional<std::string> {
            g_answers.files.push_back(request);
            if (g_answers.fileAnswers.empty())
                return std::nullopt;
            // An entry can itself be empty, which cancels that one dialog while later entries stay
            // queued.
            std::optional<std::string> answer = g_answers.fileAnswers.front();
            g_answers.fileAnswers.pop_front();
            return answer;
        });
        // The six X are replaced to make the folder unique. The prefix adds no dot to the path,
        // which openWithoutADotDecodesNothing() depends on because it checks that the full path
        // has none.
        m_pDir = std::make_unique<QTemporaryDir>(QDir::tempPath() + "/luiXXXXXX");
        // 64 × 48 becomes 32 × 24 at the default reduction of 1/2.
        QVERIFY(WriteTestJpeg(Path("photo.jpg"), 64, 48));
        NewApp();
    }
    void cleanup()
    {
        // The window goes first, since it still writes its settings through the application
        // object.
        m_pDlg.reset();
        m_pApp.reset();
        // commandLineFileOpensAsADropDoes() moves into the temporary folder. The process leaves it
        // here, before that folder is deleted.
        QDir::setCurrent(QDir::tempPath());
        SetMessageBoxAnswerer({});
        SetFileDialogAnswerer({});
        SetFilesDialogAnswerer({});
        // Undoes the fixed seed of windowSavesWhatTheBatchToolWrites(), so later tests draw fresh
        // random numbers.
        RandomFixSeed(std::nullopt);
    }

    // Start-up, settings and the exchange.
    void firstStartShowsDefaultsAndWritesAll22();
    void carriedThroughValuesWrittenBackUnchanged();
    void closingWritesTheSettingsFileOnce();
    void negativeHueRoundTrips();
    void storedSharpAboveRange();
    void typingIntoTheDepthBox();
    void emptiedBoxGetsItsValueBack();
    void windowMenuHasAboutThenSaveChoices();
    void saveChoicesAreRememberedUnderKeysOfTheirOwn();
    void exitWithoutAnythingOpened();
    void exitQuestionAfterAName();

    // The effect panel.
    void storedFrameMode();
    void saturationThenGlassRanges();
    void typedValueCountsAfterAPauseOrLeavingTheBox();
    void keyboardMoveCountsOnceTheKeyIsUp();
    void enterRightAfterTypingSavesTheTypedValue();
    void dragShowsEachPositionExactly();
    void sameEffectAgainWithYes();
    void noQuestionBeforeAFileIsOpen();
    void kindSelectionReprocesses();

    // The preview.
    void previewGeometry_data();
    void previewGeometry();
    void smallerPictureLeavesNothingBehind();
    void openedPhotoShowsItsOwnResult();
    void previewIsUpright();
    void holdToCompareShowsTheSource();

    // The file commands.
    void openDerivesTheNameFirst();
    void openWithoutADotDecodesNothing();
    void dropTakesTheFirstFileAndDecodesFirst();
    void dropOfATextFileAfterAPicture();
    void editsLeaveDropsToTheWindow();
    void saveTwiceInTheConfirmedFolder();
    void failedSaveIsReported();
    void storedQualityFiveShowsFifty();
    void enterSavesAndEscapeExits();
    void windowSavesWhatTheBatchToolWrites_data();
    void windowSavesWhatTheBatchToolWrites();
    void qualityTipGivesTheSizeSaveWrites();
    void recipeReplaysTheWindowByteForByte_data();
    void recipeReplaysTheWindowByteForByte();
    void portraitOpensUprightAndSavesAsTheBatchTool();
    void manyFilesGoThroughTheBatchRun();
    void manyFilesCancelKeepsFinishedOnes();

    // The desktop around the window.
    void commandLineNamesOneLocalFile_data();
    void commandLineNamesOneLocalFile();
    void commandLineFileOpensAsADropDoes();
    void commandLineTextFileShowsTheDecodeError();
    void noDisplayEndsWithOneLine();
    void helpAndVersionNeedNoDisplay();
    void previewHasDevicePixels();
    void effectButtonsAreOneTabStop();
};

void UiTest::firstStartShowsDefaultsAndWritesAll22()
{
    CRetouchDlg& dlg = OpenDialog();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("るめっと V1.06"));
    QVERIFY(Item<QAbstractButton>(IDC_SHARP)->isChecked());
    QCOMPARE(Item<QLabel>(IDC_LABEL1)->text(), QStringLiteral("深度"));
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("50"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 50);
    // Sharpening has a single parameter, so the second and third rows and the kind list must be
    // hidden. isHidden() asks whether the control itself was hidden, whatever the state of its
    // parents.
    for (int nId : {IDC_LABEL2, IDC_SLIDER2, IDC_EDIT2, IDC_LABEL3, IDC_SLIDER3, IDC_EDIT3, IDC_KINDLIST})
        QVERIFY2(dlg.GetDlgItem(nId)->isHidden(), qPrintable(QString::number(nId)));
    QVERIFY(!Item<QLineEdit>(IDC_EDIT1)->isHidden());
    QCOMPARE(Item<QComboBox>(IDC_REDUCE)->currentText(), QStringLiteral("1/2"));
    QCOMPARE(Item<QComboBox>(IDC_QUALITY)->currentText(), QStringLiteral("60"));
    QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(IDC_OPEN));
    QVERIFY(g_answers.boxes.empty());

    const QString strText = CloseDialog();
    // Counts the places where a line break is followed by a key and an equals sign. The group
    // header in square brackets doesn't match, so the number is that of the stored values.
    QCOMPARE(strText.count(QRegularExpression(QStringLiteral("\\n\\w+="))), 22);
    QVERIFY(strText.contains(QStringLiteral("ModMode=1")));
    QVERIFY(strText.contains(QStringLiteral("CompressDenom=2")));
    QVERIFY(strText.contains(QStringLiteral("CompressRate=60")));
}

void UiTest::carriedThroughValuesWrittenBackUnchanged()
{
    // These ten values have no control that this test touches. They must come through a whole run
    // of the window, from reading at the start to writing at the end, in text, number and sign.
    m_pApp->WriteProfileString(kSection, "BasePath", "E:\\写真");
    m_pApp->WriteProfileString(kSection, "CameraPath", "F:\\DCIM");
    m_pApp->WriteProfileString(kSection, "Rate", "0.75");
    m_pApp->WriteProfileInt(kSection, "DspTime", 9);
    m_pApp->WriteProfileString(kSection, "CompressPath", "G:\\小さい");
    m_pApp->WriteProfileInt(kSection, "SameFolder", 1);
    m_pApp->WriteProfileInt(kSection, "ExifCheck", -3);
    m_pApp->WriteProfileInt(kSection, "Color", 0);
    m_pApp->WriteProfileInt(kSection, "PicWindow", 2);
    m_pApp->WriteProfileInt(kSection, "Delete", 0);
    OpenDialog();
    Click(IDC_SOFT);
    CloseDialog();
    // Read back by another application object, as the next run would.
    CWinApp next;
    // The same name and key lead to the same settings file, while the new object has nothing
    // cached from the first one.
    next.m_strAppName = m_pApp->m_strAppName;
    next.SetRegistryKey(kKey);
    // Each default passed here differs from the stored value, so a key that got lost shows up as a
    // failure. Color, for example, is stored as 0 and read with the default 1.
    QCOMPARE(next.GetProfileString(kSection, "BasePath", ""), std::string("E:\\写真"));
    QCOMPARE(next.GetProfileString(kSection, "CameraPath", ""), std::string("F:\\DCIM"));
    QCOMPARE(next.GetProfileString(kSection, "Rate", ""), std::string("0.75"));
    QCOMPARE(next.GetProfileInt(kSection, "DspTime", 0), 9);
    QCOMPARE(next.GetProfileString(kSection, "CompressPath", ""), std::string("G:\\小さい"));
    QCOMPARE(next.GetProfileInt(kSection, "SameFolder", 0), 1);
    QCOMPARE(next.GetProfileInt(kSection, "ExifCheck", 0), -3);
    QCOMPARE(next.GetProfileInt(kSection, "Color", 1), 0);
    QCOMPARE(next.GetProfileInt(kSection, "PicWindow", 0), 2);
    QCOMPARE(next.GetProfileInt(kSection, "Delete", 1), 0);
    // The click on IDC_SOFT is the one change made in the window, and 3 is that effect's number.
    QCOMPARE(next.GetProfileInt(kSection, "ModMode", 0), 3);
}

void UiTest::closingWritesTheSettingsFileOnce()
{
    OpenDialog();
    const QFileInfo conf(ConfPath(m_pApp->m_strAppName));
    // The folder has to exist before it can be watched, and at this point the window has not yet
    // written anything there.
    QDir().mkpath(conf.absolutePath());
    // Every store of the file ends as a link or a rename onto its name, or a write closed under it.
    const int nNotify = inotify_init1(IN_NONBLOCK);
    QVERIFY(nNotify >= 0);
    // The folder is watched and not the file, because the file may not exist yet and a rename puts
    // a different file under the name. The watch starts before CloseDialog(), and the kernel keeps
    // the events until they are read below.
    QVERIFY(inotify_add_watch(nNotify, QFile::encodeName(conf.absolutePath()).constData(),
                              IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) >= 0);
    const QString strText = CloseDialog();
    int nStores = 0;
    // The buffer is read as inotify_event records, so it needs their alignment.
    alignas(inotify_event) char buffer[64 * 1024];
    // The descriptor doesn't block: once the queued events are used up, read() returns -1 and the
    // loop ends without waiting for more.
    for (ssize_t nRead; (nRead = read(nNotify, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + nRead;) {
            const inotify_event* pEvent = reinterpret_cast<const inotify_event*>(p);
            // Only events carrying the settings file's own name count; len is 0 when an event has
            // no name. If a temporary file is written and then renamed, its creation and closing
            // have another name, and the rename onto the final name makes one.
            nStores += pEvent->len && conf.fileName() == QFile::decodeName(pEvent->name);
            // Records vary in length: each is the fixed header followed by len bytes of padded
            // name.
            p += sizeof(inotify_event) + pEvent->len;
        }
    }
    close(nNotify);
    // Storing the 22 values one by one, with a file write for each, would give a higher count.
    QCOMPARE(nStores, 1);
    QCOMPARE(strText.count(QRegularExpression(QStringLiteral("\\n\\w+="))), 22);
}

void UiTest::negativeHueRoundTrips()
{
    // Written as a file by an earlier run: every value comes back as text.
    const QString strPath = ConfPath(m_pApp->m_strAppName);
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Only two keys are in the file, so the remaining settings take their defaults. -180 is the
    // lowest hue the trackbar allows, which makes it a check of both the sign and the end of the
    // range.
    file.write("[SnapwellerSettings]\nHue=-180\nModMode=4\n");
    file.close();
    OpenDialog();
    QVERIFY(Item<QAbstractButton>(IDC_SATURATION)->isChecked());
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("-180"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), -180);
    // The line breaks around the text make sure that the value is stored as the plain number, with
    // nothing before or after it.
    QVERIFY(CloseDialog().contains(QStringLiteral("\nHue=-180\n")));
}

void UiTest::storedSharpAboveRange()
{
    // The stored number is not brought into range on loading: the box shows 150 as it is, while
    // the trackbar stops at its maximum of 100.
    m_pApp->WriteProfileInt(kSection, "Sharp", 150);
    OpenDialog();
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("150"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 100);
    // The next reading of the controls reports the box's range.
    QTest::mouseClick(Item<QSlider>(IDC_SLIDER2), Qt::LeftButton);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("Please enter an integer between 0 and 100."));
}

void UiTest::typingIntoTheDepthBox()
{
    OpenDialog();
    // The keys build up 1, 12 and 120. The first two are in range and move the trackbar at once;
    // 120 is over 100, so the message appears and the box goes back to 12, the last accepted
    // number.
    TypeInto(IDC_EDIT1, QStringLiteral("1"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 1);
    QTest::keyClicks(Item<QLineEdit>(IDC_EDIT1), QStringLiteral("2"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 12);
    QVERIFY(g_answers.boxes.empty());
    QTest::keyClicks(Item<QLineEdit>(IDC_EDIT1), QStringLiteral("0"));
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("Please enter an integer between 0 and 100."));
    QCOMPARE(g_answers.boxes[0].strCaption, m_pApp->m_strAppName);
    // The mask leaves only the icon part of nType, so the button bits don't matter to this check.
    QCOMPARE(g_answers.boxes[0].nType & MB_ICONMASK, MB_ICONWARNING);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("12"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 12);
    // The focus is back in the box, so the user can go on typing after the message.
    QCOMPARE(m_pDlg->focusWidget(), Item<QLineEdit>(IDC_EDIT1));
    QCOMPARE(AppSettings.Sharp, 50);  // nothing stored while typing goes on
}

void UiTest::emptiedBoxGetsItsValueBack()
{
    OpenDialog();
    QLineEdit* pEdit = Item<QLineEdit>(IDC_EDIT1);
    pEdit->setFocus();
    pEdit->selectAll();
    // With the whole text selected, one Backspace empties the box. An empty box is not read as 0:
    // it gets a message of its own, and the last value, 50, returns.
    QTest::keyClick(pEdit, Qt::Key_Backspace);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("Please enter an integer."));
    QCOMPARE(pEdit->text(), QStringLiteral("50"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 50);
}

void UiTest::windowMenuHasAboutThenSaveChoices()
{
    CRetouchDlg& dlg = OpenDialog();
    // The right click further down is sent to the native window, so that window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Close, the About item, the two choices of what a saved file keeps, the recipe, many files.
    const std::vector<CMenu::Item>& items = dlg.GetSystemMenu()->Items();
    // The indexes used below are 0 Close, 2 About, 4 and 5 the two save choices, 7 the recipe and
    // 8 the many files, with separators at 1, 3 and 6.
    QCOMPARE(items.size(), size_t(9));
    QVERIFY(items[6].nFlags & MF_SEPARATOR);
    QCOMPARE(items[7].strText, std::string("レシピを保存..."));
    QCOMPARE(items[8].strText, std::string("複数の写真に適用..."));
    QVERIFY(items[1].nFlags & MF_SEPARATOR);
    QCOMPARE(items[2].strText, std::string("バージョン情報 Lumetto(&A)..."));
    QCOMPARE(items[2].nId, IDM_ABOUTBOX);
    QVERIFY(items[3].nFlags & MF_SEPARATOR);
    QCOMPARE(items[4].strText, std::string("保存時に位置情報(GPS)を除く(&G)"));
    QCOMPARE(items[5].strText, std::string("保存時にメタデータをすべて除く(&M)"));

    // Right click on the preview area, choose the About item; the About box opens.
    QStringList aboutTexts;
    QString strAboutCaption;
    // The callbacks are nested because each one runs inside a loop that blocks the code around it.
    // The outer one fires while the menu is open; it starts the inner timer before trigger(),
    // since the About box is modal and trigger() returns only after it is closed.
    QTimer::singleShot(100, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(pMenu);
        QAction* pAbout = pMenu->actions().at(2);
        QCOMPARE(pAbout->text(), QStringLiteral("バージョン情報 Lumetto(&A)..."));
        QTimer::singleShot(100, [&] {
            auto* pAbout = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            QVERIFY(pAbout);
            strAboutCaption = pAbout->windowTitle();
            // A label in the box has either text, which is collected, or a picture, which must not
            // be null.
            for (QLabel* pLabel : pAbout->findChildren<QLabel*>())
                if (!pLabel->text().isEmpty())
                    aboutTexts << pLabel->text();
                else
                    QVERIFY(!pLabel->pixmap().isNull());
            // Return on the OK button closes the About box, which lets trigger() return and the
            // menu be closed.
            QTest::keyClick(pAbout->GetDlgItem(IDOK), Qt::Key_Return);
        });
        pAbout->trigger();
        pMenu->close();
    });
    const QPoint free(40, 40);
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, free);
    // The click arrives by way of the window system, so the menu and the box appear only while
    // events are processed. QTRY_COMPARE keeps processing them until the caption has been filled
    // in, and the locals captured by reference stay alive during that time.
    QTRY_COMPARE(strAboutCaption, QStringLiteral("バージョン情報 るめっと"));
    QVERIFY(aboutTexts.contains(QStringLiteral("るめっと Version 1.0.0.1")));
    QVERIFY(!dlg.isHidden());
}

// Chooses the window menu item with the given text once the menu has opened.
static void ChooseMenuItemSoon(const QString& strText)
{
    // Call this before TrackSystemMenu(), which doesn't return while the menu is open. The text is
    // captured by value, since the caller's string may be gone when the timer fires. If no menu is
    // open by then, nothing happens. Closing the menu at the end lets TrackSystemMenu() return
    // even when no item has the text.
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

void UiTest::saveChoicesAreRememberedUnderKeysOfTheirOwn()
{
    const QString strGps = QStringLiteral("保存時に位置情報(GPS)を除く(&G)");
    // A pointer and not a reference, because the test opens a second window. The lambda below
    // captures the pointer by reference and so asks whichever window is current.
    CRetouchDlg* pDlg = &OpenDialog();
    auto checked = [&](unsigned nId) {
        for (const CMenu::Item& item : pDlg->GetSystemMenu()->Items())
            if (item.nId == nId)
                return (item.nFlags & MF_CHECKED) != 0;
        return false;
    };
    // Default: keep everything.
    QVERIFY(!checked(IDM_STRIPGPS) && !checked(IDM_STRIPMETADATA));
    QVERIFY(!pDlg->m_engine.m_bStripGps && !pDlg->m_engine.m_bStripMetadata);

    ChooseMenuItemSoon(strGps);
    pDlg->TrackSystemMenu(pDlg->mapToGlobal(QPoint(10, 10)));
    QVERIFY(checked(IDM_STRIPGPS) && !checked(IDM_STRIPMETADATA));
    QVERIFY(pDlg->m_engine.m_bStripGps && !pDlg->m_engine.m_bStripMetadata);
    // The window is still open here, so the value can't come from the saving done on closing.
    QCOMPARE(m_pApp->GetProfileInt(kSection, "StripGps", 0), 1);  // stored at once

    // Still on in the next run; the 22 values are as they always were, the two keys beside them.
    QString strText = CloseDialog();
    // The 22 values and the two keys StripGps and StripMetadata make 24. In
    // firstStartShowsDefaultsAndWritesAll22(), where neither choice is touched, the count stays at
    // 22.
    QCOMPARE(strText.count(QRegularExpression(QStringLiteral("\\n\\w+="))), 24);
    QVERIFY(strText.contains(QStringLiteral("\nStripGps=1\n")));
    QVERIFY(strText.contains(QStringLiteral("\nStripMetadata=0\n")));
    pDlg = &OpenDialog();
    QVERIFY(checked(IDM_STRIPGPS) && pDlg->m_engine.m_bStripGps);

    // The other choice, then the first one off again.
    ChooseMenuItemSoon(QStringLiteral("保存時にメタデータをすべて除く(&M)"));
    // For a moment both choices are on, as turning on the second doesn't depend on the first. The
    // next pass through the menu turns the GPS choice off, and the other must stay as it is.
    pDlg->TrackSystemMenu(pDlg->mapToGlobal(QPoint(10, 10)));
    ChooseMenuItemSoon(strGps);
    pDlg->TrackSystemMenu(pDlg->mapToGlobal(QPoint(10, 10)));
    QVERIFY(!checked(IDM_STRIPGPS) && checked(IDM_STRIPMETADATA));
    QVERIFY(!pDlg->m_engine.m_bStripGps && pDlg->m_engine.m_bStripMetadata);
    strText = CloseDialog();
    QVERIFY(strText.contains(QStringLiteral("\nStripGps=0\n")));
    QVERIFY(strText.contains(QStringLiteral("\nStripMetadata=1\n")));
}

void UiTest::exitWithoutAnythingOpened()
{
    CRetouchDlg& dlg = OpenDialog();
    // No file has been opened, so there is nothing that could be lost and the window leaves
    // without asking. It is hidden at this point but still exists; CloseDialog() destroys it and
    // thereby writes the settings.
    Click(IDCANCEL);
    QVERIFY(g_answers.boxes.empty());
    QCOMPARE(dlg.ModalResult(), IDCANCEL);
    QVERIFY(dlg.isHidden());
    QVERIFY(CloseDialog().contains(QStringLiteral("ModMode=1")));
}

void UiTest::exitQuestionAfterAName()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    // The close box and the window menu's Close ask the same question; No keeps the window.
    dlg.close();
    // The answer queue is empty, so the question was answered with No, and the window has to
    // remain visible.
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルを保存しましたか？このまま終了してよろしいですか？"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_YESNO);
    QVERIFY(!dlg.isHidden());
    g_answers.boxAnswers = {IDYES};
    QTimer::singleShot(100, [] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            // The first item of the window menu is Close. The Yes queued above answers the
            // question it raises, which is the second one in the list.
            pMenu->actions().first()->trigger();
            pMenu->close();
        }
    });
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QCOMPARE(g_answers.boxes.size(), size_t(2));
    QVERIFY(dlg.isHidden());
}

void UiTest::storedFrameMode()
{
    // 6 is the effect number of the frames, and FrameMode 1 is the second of the eight kinds. Both
    // have to be in place before the window opens, as it reads them at start-up.
    m_pApp->WriteProfileInt(kSection, "ModMode", 6);
    m_pApp->WriteProfileInt(kSection, "FrameMode", 1);
    OpenDialog();
    QVERIFY(Item<QAbstractButton>(IDC_FRAME)->isChecked());
    QVERIFY(!Item<QAbstractButton>(IDC_SHARP)->isChecked());
    for (int nId : {IDC_SLIDER1, IDC_SLIDER2, IDC_SLIDER3, IDC_EDIT1, IDC_LABEL2})
        QVERIFY(m_pDlg->GetDlgItem(nId)->isHidden());
    QListWidget* pList = Item<QListWidget>(IDC_KINDLIST);
    QVERIFY(!pList->isHidden());
    QCOMPARE(pList->count(), 8);
    QCOMPARE(pList->item(0)->text(), QStringLiteral("ほそい額縁"));
    QCOMPARE(pList->item(7)->text(), QStringLiteral("はっきりドット額縁"));
    QCOMPARE(pList->currentRow(), 1);
    QCOMPARE(pList->currentItem()->text(), QStringLiteral("中くらい額縁"));
    // Eight kinds share a list that is six rows high, so the last two are reached by scrolling.
    QCOMPARE(pList->height(), 6 * pList->sizeHintForRow(0));
    QCOMPARE(m_pDlg->m_engine.m_nFrameKind, 1);
    // The stored effect and kind must have reached the engine too, not only the controls.
    QCOMPARE(m_pDlg->m_engine.m_nType, 6);
}

void UiTest::saturationThenGlassRanges()
{
    OpenDialog();
    Click(IDC_SATURATION);
    // The trackbars are shared by the effects, and each change of effect has to set their ranges
    // anew. The third one goes from -100 as the lowest value for saturation to 0 for glass.
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->minimum(), -180);
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->maximum(), 180);
    QCOMPARE(Item<QSlider>(IDC_SLIDER3)->minimum(), -100);
    QSlider* pHue = Item<QSlider>(IDC_SLIDER1);
    pHue->setFocus();
    QTest::keyClick(pHue, Qt::Key_PageUp);
    // A page is a fifth of the range: -180 to 180 spans 360, which gives 72. Page Up moves towards
    // the minimum.
    QCOMPARE(pHue->value(), -72);  // the page follows the range
    QCOMPARE(Item<QLabel>(IDC_LABEL2)->text(), QStringLiteral("彩度"));
    QCOMPARE(Item<QLineEdit>(IDC_EDIT2)->text(), QStringLiteral("40"));
    QCOMPARE(Item<QLineEdit>(IDC_EDIT3)->text(), QStringLiteral("10"));
    Click(IDC_GLASS);
    QCOMPARE(Item<QSlider>(IDC_SLIDER3)->minimum(), 0);
    QCOMPARE(Item<QSlider>(IDC_SLIDER3)->maximum(), 100);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT3)->text(), QStringLiteral("50"));
    QCOMPARE(Item<QLabel>(IDC_LABEL3)->text(), QStringLiteral("深度"));
    QListWidget* pList = Item<QListWidget>(IDC_KINDLIST);
    QCOMPARE(pList->count(), 3);
    QCOMPARE(pList->currentItem()->text(), QStringLiteral("中くらいのグラス"));
    // Three kinds in a list four rows high leave one empty row, which the click further down aims
    // at.
    QCOMPARE(pList->height(), 4 * pList->sizeHintForRow(0));
    QVERIFY(pList->geometry().bottom() < Item<QSlider>(IDC_SLIDER3)->geometry().top());
    // Neither a click beside the items nor Ctrl with the selected one leaves the list empty.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, QPoint(5, pList->viewport()->height() - 3));
    // The click 3 pixels above the bottom lands in the empty row, and the middle kind stays
    // selected.
    QCOMPARE(pList->selectedItems(), QList<QListWidgetItem*>{pList->item(1)});
    // Ctrl with a click normally takes a selected item out of the selection. Here it must stay,
    // since the effect needs a kind.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::ControlModifier, pList->visualItemRect(pList->item(1)).center());
    QCOMPARE(pList->selectedItems(), QList<QListWidgetItem*>{pList->item(1)});
    TypeInto(IDC_EDIT3, QStringLiteral("-5"));
    // The last message is compared and the number of messages left open, because the keys arrive
    // one by one and the box holds a lone "-" before it holds "-5".
    QCOMPARE(g_answers.boxes.back().strText, std::string("Please enter an integer between 0 and 100."));
    QCOMPARE(Item<QLineEdit>(IDC_EDIT3)->text(), QStringLiteral("50"));
}

void UiTest::typedValueCountsAfterAPauseOrLeavingTheBox()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    // The centre of the sharpening kernel shows whether the engine has taken a new depth. Together
    // with the stored setting and the marked picture it allows three separate checks: setting,
    // engine and pixels.
    const double fCentreBefore = m_pDlg->m_engine.m_kernelSharp[4];
    MarkWork();
    TypeInto(IDC_EDIT1, QStringLiteral("30"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 30);
    QCoreApplication::processEvents();
    // Not while typing goes on ...
    QVERIFY(WorkMarked());
    QCOMPARE(AppSettings.Sharp, 50);
    QCOMPARE(m_pDlg->m_engine.m_kernelSharp[4], fCentreBefore);
    // ... but half a second after the last keystroke, as a release.
    QTRY_COMPARE_WITH_TIMEOUT(AppSettings.Sharp, 30, 2000);
    QVERIFY(m_pDlg->m_engine.m_kernelSharp[4] != fCentreBefore);
    QCoreApplication::processEvents();
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 30));

    // Leaving the box takes the value at once.
    TypeInto(IDC_EDIT1, QStringLiteral("40"));
    // The mark is set after typing, so a fresh picture can only come from the focus change that
    // follows.
    MarkWork();
    Item<QSlider>(IDC_SLIDER1)->setFocus();
    QCOMPARE(AppSettings.Sharp, 40);
    QCoreApplication::processEvents();
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 40));
    // Only a changed box counts: passing through one reprocesses nothing.
    MarkWork();
    Item<QLineEdit>(IDC_EDIT1)->setFocus();
    Item<QSlider>(IDC_SLIDER1)->setFocus();
    // 700 ms is longer than the half second after which a typed value counts, so a timer started
    // by mistake would have fired by now.
    QTest::qWait(700);
    QVERIFY(WorkMarked());

    // A press and release on the thumb: nothing moves, but the release takes the value.
    TypeInto(IDC_EDIT1, QStringLiteral("30"));
    QSlider* pSlider = Item<QSlider>(IDC_SLIDER1);
    // Finds the middle of the thumb at value 30. The travel is the width less 12, and 6 moves from
    // the thumb's left edge to its middle: in a trackbar 212 pixels wide, 30 of 100 is 60 of the
    // 200 pixels, plus 6 makes 66.
    const int nThumbX = QStyle::sliderPositionFromValue(0, 100, 30, pSlider->width() - 12) + 6;
    QTest::mousePress(pSlider, Qt::LeftButton, {}, QPoint(nThumbX, pSlider->height() / 2));
    QTest::mouseRelease(pSlider, Qt::LeftButton, {}, QPoint(nThumbX, pSlider->height() / 2));
    // The trackbar's own value is the reference here, so setting, box and trackbar must agree on
    // one number.
    QCOMPARE(AppSettings.Sharp, pSlider->value());
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QString::number(pSlider->value()));
    QCoreApplication::processEvents();
    // The mark set before the focus went back and forth is still the one being tested, so the
    // release alone accounts for the new picture.
    QVERIFY(!WorkMarked());
}

void UiTest::keyboardMoveCountsOnceTheKeyIsUp()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QSlider* pSlider = Item<QSlider>(IDC_SLIDER1);
    pSlider->setFocus();
    // Held: the thumb runs with the repeats, the picture waits for the key to come up.
    MarkWork();
    // One press and three repeats move the thumb from 50 to 54. A repeated release comes before
    // each repeated press, and it must not be taken for the key coming up.
    SendKey(pSlider, QEvent::KeyPress, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) {
        SendKey(pSlider, QEvent::KeyRelease, Qt::Key_Right, true);
        SendKey(pSlider, QEvent::KeyPress, Qt::Key_Right, true);
    }
    QCoreApplication::processEvents();
    QCOMPARE(pSlider->value(), 54);
    // While the key is held only the trackbar is ahead; the box, the setting and the picture all
    // stay at 50.
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("50"));
    QCOMPARE(AppSettings.Sharp, 50);
    QVERIFY(WorkMarked());
    SendKey(pSlider, QEvent::KeyRelease, Qt::Key_Right);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("54"));
    QCOMPARE(AppSettings.Sharp, 54);
    QCoreApplication::processEvents();
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 54));

    // As a trackbar counts: Right a line up, Page Down a fifth of the range up, Up a line down.
    QTest::keyClick(pSlider, Qt::Key_Right);
    // Starting from 54, the three keys give 55, then 75 (a fifth of 100 is 20), then 74.
    QTest::keyClick(pSlider, Qt::Key_PageDown);
    QTest::keyClick(pSlider, Qt::Key_Up);
    QCOMPARE(pSlider->value(), 74);
    QCoreApplication::processEvents();
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("74"));
    QCOMPARE(AppSettings.Sharp, 74);
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 74));
    // A key that moves nothing (already at the end) reprocesses nothing.
    QTest::keyClick(pSlider, Qt::Key_End);
    QCoreApplication::processEvents();
    // The first End moves the thumb to 100 and is processed before the mark is set, so only the
    // second one, which changes nothing, is tested.
    MarkWork();
    QTest::keyClick(pSlider, Qt::Key_End);
    QCoreApplication::processEvents();
    QVERIFY(WorkMarked());

    // A click in another trackbar's channel ends a capture: all three positions are read.
    Click(IDC_PENCIL);
    QCoreApplication::processEvents();
    QSlider* pSecond = Item<QSlider>(IDC_SLIDER2);
    QTest::mouseClick(pSecond, Qt::LeftButton, {}, QPoint(pSecond->width() - 3, pSecond->height() / 2));
    // The click lands 3 pixels from the right end, yet the thumb doesn't jump there: a page is 20,
    // so 50 becomes 70.
    QCOMPARE(pSecond->value(), 70);  // one page towards the click
    QCOMPARE(AppSettings.Depth, 70);
    QCOMPARE(m_pDlg->m_engine.m_nDensity, 70);
}

void UiTest::enterRightAfterTypingSavesTheTypedValue()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    TypeInto(IDC_EDIT1, QStringLiteral("20"));
    g_answers.fileAnswers = {Path("typed.jpg")};
    QTest::keyClick(Item<QLineEdit>(IDC_EDIT1), Qt::Key_Return);  // 保存 before any pause
    QCOMPARE(g_answers.files.size(), size_t(1));
    // Return must first take the typed 20 and process the picture, and only then save. Comparing
    // the pixels before the files tells a missed value from a difference in the JPEG writing.
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 20));
    CImageEngine reference;
    QVERIFY(reference.LoadJpeg(Path("photo.jpg"), AppSettings.CompressDenom));
    reference.SetParams(20, 50, 50);
    reference.Process();
    // The same reduction, depth and quality as in the window, written by an engine that has never
    // seen the window.
    QCOMPARE(reference.SaveJpeg(Path("reference.jpg"), AppSettings.CompressRate, reference.m_pWork.get()), 0);
    QCOMPARE(ReadFileBytes(Path("typed.jpg")), ReadFileBytes(Path("reference.jpg")));
}

void UiTest::dragShowsEachPositionExactly()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QSlider* pSlider = Item<QSlider>(IDC_SLIDER1);
    const int y = pSlider->height() / 2;
    // The middle of the thumb at 50, found as in typedValueCountsAfterAPauseOrLeavingTheBox(). The
    // press has to hit the thumb itself, since a press beside it would move a page and not start a
    // drag.
    int x = QStyle::sliderPositionFromValue(0, 100, 50, pSlider->width() - 12) + 6;
    QTest::mousePress(pSlider, Qt::LeftButton, {}, QPoint(x, y));
    QVERIFY(pSlider->isSliderDown());
    const int nFramesBefore = m_pDlg->LiveFrameCount();
    // Each move painted before the next: one exact frame per position.
    for (int i = 1; i <= 3; ++i) {
        x += 15;
        QTest::mouseMove(pSlider, QPoint(x, y));
        QCoreApplication::processEvents();
        // The counter rises by one for each move that is processed, and the picture is compared
        // for that very position, so an approximate or late frame would fail.
        QCOMPARE(m_pDlg->LiveFrameCount(), nFramesBefore + i);
        QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QString::number(pSlider->value()));
        QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), pSlider->value()));
    }
    // Moves that come faster than the passes: one pass, the last position.
    for (int i = 0; i < 4; ++i) {
        // Four moves of 10 pixels to the left without any event processing between them. The three
        // frames from before and one for all of these make 4. The pointer ends 5 pixels to the
        // right of its start: 45 forward and 40 back.
        x -= 10;
        QTest::mouseMove(pSlider, QPoint(x, y));
    }
    QCoreApplication::processEvents();
    QCOMPARE(m_pDlg->LiveFrameCount(), nFramesBefore + 4);
    const int nLast = pSlider->value();
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), nLast));
    // During a drag the setting follows each processed position, unlike during typing, where it
    // waits.
    QCOMPARE(AppSettings.Sharp, nLast);
    // The release does what it always does: one more pass, with the same value.
    MarkWork();
    QTest::mouseRelease(pSlider, Qt::LeftButton, {}, QPoint(x, y));
    QCoreApplication::processEvents();
    // The pass after the release isn't counted as a live frame, so the counter stays the same
    // although the marked picture is processed anew.
    QCOMPARE(m_pDlg->LiveFrameCount(), nFramesBefore + 4);
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), nLast));
    QCOMPARE(AppSettings.Sharp, nLast);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QString::number(nLast));
}

void UiTest::sameEffectAgainWithYes()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    CImageEngine& engine = m_pDlg->m_engine;
    // The addresses of the two images are kept so that the test can see them change places.
    const DibImage* pWorkBefore = engine.m_pWork->GetDib();
    const DibImage* pSourceBefore = engine.m_pSource->GetDib();
    g_answers.boxAnswers = {IDYES};
    Click(IDC_SHARP);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("効果をそのまま引き継ぎますか？"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_YESNO);
    // Checked before processEvents(): the click itself exchanges source and result, and the next
    // pass, which writes over the new working picture, comes later.
    QCOMPARE(engine.m_pSource->GetDib(), pWorkBefore);
    QCOMPARE(engine.m_pWork->GetDib(), pSourceBefore);
    QCoreApplication::processEvents();
    // The same as sharpening twice by hand.
    CImageEngine reference;
    QVERIFY(reference.LoadJpeg(Path("photo.jpg"), 2));
    reference.SetParams(50, 50, 50);
    reference.Process();
    // Does by hand what Yes does in the window: the first result becomes the source of the second
    // pass.
    std::swap(reference.m_pSource, reference.m_pWork);
    reference.Process();
    const DibImage* pExpected = reference.m_pWork->GetDib();
    const DibImage* pWork = engine.m_pWork->GetDib();
    QCOMPARE(pWork->SizeBytes(), pExpected->SizeBytes());
    QVERIFY(std::memcmp(pWork->Bits(), pExpected->Bits(), pWork->SizeBytes()) == 0);

    // No: nothing is exchanged.
    const DibImage* pSourceNow = engine.m_pSource->GetDib();
    // No answer is queued, so the question gets No. The source then remains the picture that had
    // been sharpened once.
    Click(IDC_SOFT);
    QCOMPARE(engine.m_pSource->GetDib(), pSourceNow);
}

void UiTest::noQuestionBeforeAFileIsOpen()
{
    OpenDialog();
    // Sharp is selected at the start and comes last in the list, so each click changes the effect
    // and the stored mode ends at 1 again.
    for (int nId : {IDC_PENCIL, IDC_SOFT, IDC_SATURATION, IDC_AUTO, IDC_FRAME, IDC_GLASS, IDC_SHARP})
        Click(nId);
    QVERIFY(g_answers.boxes.empty());
    QCOMPARE(AppSettings.ModMode, 1);
}

void UiTest::kindSelectionReprocesses()
{
    OpenDialog();
    // The frame is chosen while no file is open, so no question comes up that would have to be
    // answered.
    Click(IDC_FRAME);
    LoadByDrop(QStringLiteral("photo.jpg"));
    g_answers.boxAnswers.clear();
    MarkWork();
    QListWidget* pList = Item<QListWidget>(IDC_KINDLIST);
    const QRect rect = pList->visualItemRect(pList->item(3));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(AppSettings.FrameMode, 3);
    QCOMPARE(m_pDlg->m_engine.m_nFrameKind, 3);
    // The setting and the engine's kind change within the click, but the picture waits for the
    // event loop. The mark is therefore still there now and gone after processEvents().
    QVERIFY(WorkMarked());
    QCoreApplication::processEvents();
    QVERIFY(!WorkMarked());
}

void UiTest::previewGeometry_data()
{
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<QRect>("expected");
    // The picture is fitted into 442 × 387 and centred. 300 × 400 is limited by the height: 387 ·
    // 300 / 400 gives 290 wide, and (442 - 290) / 2 = 76 on the left. 640 × 480 is limited by the
    // width: 442 · 480 / 640 gives 331 high, and (387 - 331) / 2 = 28 above. 884 × 774 is exactly
    // twice the area and fills it.
    QTest::newRow("taller") << QSize(300, 400) << QRect(76, 0, 290, 387);
    QTest::newRow("wider") << QSize(640, 480) << QRect(0, 28, 442, 331);
    QTest::newRow("same shape") << QSize(884, 774) << QRect(0, 0, 442, 387);
}

void UiTest::previewGeometry()
{
    QFETCH(QSize, picture);
    QFETCH(QRect, expected);
    CRetouchDlg& dlg = OpenDialog();
    // The expected rectangles hold for this size only, so the area is set to it whatever the
    // layout has given it.
    dlg.GetDlgItem(IDC_PICTURE)->resize(442, 387);
    std::unique_ptr<DibImage> pDib = DibImage::Create(picture.width(), picture.height());
    // A white source with a black result: a black pixel in the centre shows that the result was
    // drawn and not the source.
    std::memset(pDib->Bits(), 0xFF, pDib->SizeBytes());
    dlg.m_engine.AttachSource(std::move(pDib));
    dlg.m_engine.m_nType = 8;  // no effect: an all-black working picture
    dlg.DrawPreview(1);
    QCOMPARE(dlg.PreviewRect(), expected);
    const QImage& surface = dlg.PreviewSurface();
    QCOMPARE(surface.size(), QSize(442, 387));
    const QRgb face = dlg.palette().color(QPalette::Button).rgb();
    QCOMPARE(surface.pixel(expected.center()), qRgb(0, 0, 0));
    // The pixel just outside the picture must have the window's face colour. The rows without a
    // margin on that side skip the check, as there is no such pixel.
    if (expected.x() > 0)
        QCOMPARE(surface.pixel(expected.x() - 1, 100), face);
    if (expected.y() > 0)
        QCOMPARE(surface.pixel(100, expected.y() - 1), face);
}

void UiTest::smallerPictureLeavesNothingBehind()
{
    CRetouchDlg& dlg = OpenDialog();
    dlg.GetDlgItem(IDC_PICTURE)->resize(442, 387);
    QVERIFY(WriteTestJpeg(Path("big.jpg"), 884, 774));
    QVERIFY(WriteTestJpeg(Path("tall.jpg"), 60, 160));
    AppSettings.CompressDenom = 1;
    LoadByDrop(QStringLiteral("big.jpg"));
    QVERIFY(dlg.PreviewSurface().pixel(5, 200) != dlg.palette().color(QPalette::Button).rgb());
    LoadByDrop(QStringLiteral("tall.jpg"));
    const QRgb face = dlg.palette().color(QPalette::Button).rgb();
    // The big picture fills the area. The tall one is 387 · 60 / 160 = 145 pixels wide and starts
    // at x = 148, so columns 5 and 436 lie in the margins and must have been cleared.
    QCOMPARE(dlg.PreviewSurface().pixel(5, 200), face);
    QCOMPARE(dlg.PreviewSurface().pixel(436, 5), face);
    // Painting alone draws the same picture without processing it again.
    MarkWork();
    dlg.repaint();
    QVERIFY(WorkMarked());
}

void UiTest::openedPhotoShowsItsOwnResult()
{
    // The effect runs while the photo decodes; each opening, also of a photo of the same
    // size whose result may take the last one's memory, shows exactly a fresh pass.
    CRetouchDlg& dlg = OpenDialog();
    dlg.GetDlgItem(IDC_PICTURE)->resize(442, 387);
    QVERIFY(WriteTestJpeg(Path("a.jpg"), 300, 500, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(y), 40}; }));
    QVERIFY(WriteTestJpeg(Path("b.jpg"), 300, 500, [](int x, int y) { return Rgb{200, uint8_t(x ^ y), uint8_t(y)}; }));
    AppSettings.CompressDenom = 1;
    // Going a, b, a makes each opening follow a picture of equal size with other contents, or none
    // at all. Rows or pixels left from the previous one would differ from the fresh pass.
    for (const char* pszName : {"a.jpg", "b.jpg", "a.jpg"}) {
        LoadByDrop(QString::fromLatin1(pszName));
        // A copy, because the DrawPreview(1) below draws into the same surface again.
        const QImage shown = dlg.PreviewSurface().copy();
        std::vector<uint8_t> bytes;
        // The working picture is compared by way of its JPEG bytes, before and after a pass over
        // the finished source. At equal quality, equal pixels give equal bytes.
        QCOMPARE(dlg.m_engine.SaveJpegToMemory(&bytes, 90, dlg.m_engine.m_pWork.get()), 0);
        dlg.DrawPreview(1);
        QCOMPARE(shown, dlg.PreviewSurface());
        std::vector<uint8_t> again;
        QCOMPARE(dlg.m_engine.SaveJpegToMemory(&again, 90, dlg.m_engine.m_pWork.get()), 0);
        QVERIFY(bytes == again);
    }
}

void UiTest::previewIsUpright()
{
    CRetouchDlg& dlg = OpenDialog();
    dlg.GetDlgItem(IDC_PICTURE)->resize(442, 387);
    // Memory row 0 is the bottom of the picture: the lower half white, the upper black.
    std::unique_ptr<DibImage> pDib = DibImage::Create(442, 387);
    // The first 190 rows in memory are the lowest ones on the screen. The picture has the size of
    // the area, so screen row 330 is memory row 386 - 330 = 56 and white, and screen row 50 is
    // memory row 336 and black.
    std::memset(pDib->Bits(), 0xFF, pDib->Stride() * 190);
    dlg.m_engine.AttachSource(std::move(pDib));
    dlg.m_engine.m_nType = 3;
    dlg.DrawPreview(1);
    QCOMPARE(qGray(dlg.PreviewSurface().pixel(200, 50)), 0);
    // The effect is a real one here, so the test allows a little less than full white.
    QVERIFY(qGray(dlg.PreviewSurface().pixel(200, 330)) > 240);
}

void UiTest::holdToCompareShowsTheSource()
{
    CRetouchDlg& dlg = OpenDialog();
    QWidget* pArea = dlg.GetDlgItem(IDC_PICTURE);
    // A white source, a black result (an effect number that draws nothing).
    std::unique_ptr<DibImage> pDib = DibImage::Create(300, 400);
    std::memset(pDib->Bits(), 0xFF, pDib->SizeBytes());
    dlg.m_engine.AttachSource(std::move(pDib));
    dlg.m_engine.m_nType = 8;
    dlg.DrawPreview(1);
    const QRect rect = dlg.PreviewRect();
    const QPoint centre = rect.center();
    QCOMPARE(qGray(Shown().pixel(centre)), 0);
    // The mark goes into the working picture only; the surface already drawn stays black. If
    // letting go drew from the working picture again, the centre would turn grey rather than
    // black.
    MarkWork();
    const DibImage* pWork = dlg.m_engine.m_pWork->GetDib();

    // Held on the preview: the source, in the result's place, labelled in its corner.
    QTest::mousePress(&dlg, Qt::LeftButton, {}, pArea->geometry().topLeft() + centre);
    QVERIFY(dlg.IsComparing());
    const QImage held = Shown();
    QCOMPARE(qGray(held.pixel(centre)), 255);
    // Left of the picture the face colour stays, so the source is drawn in the same rectangle as
    // the result.
    QCOMPARE(held.pixel(rect.x() - 1, centre.y()), dlg.palette().color(QPalette::Button).rgb());
    int nDark = 0;
    // Looks at 20 rows of 56 pixels near the picture's corner. The source is white, so dark pixels
    // there can only belong to the label.
    for (int y = rect.y() + 4; y < rect.y() + 24; ++y)
        for (int x = rect.x() + 4; x < rect.x() + 60; ++x)
            nDark += qGray(held.pixel(x, y)) < 128;
    QVERIFY2(nDark > 100, "the label plate");
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, pArea->geometry().topLeft() + centre);
    QVERIFY(!dlg.IsComparing());
    QCOMPARE(qGray(Shown().pixel(centre)), 0);
    QCOMPARE(qGray(Shown().pixel(rect.x() + 10, rect.y() + 10)), 0);  // no label left
    // Nothing was reprocessed.
    QCOMPARE(dlg.m_engine.m_pWork->GetDib(), pWork);
    QVERIFY(WorkMarked());

    // Held key, with the focus in a box: the box takes nothing, repeats change nothing.
    QLineEdit* pEdit = Item<QLineEdit>(IDC_EDIT1);
    pEdit->setFocus();
    SendKey(pEdit, QEvent::KeyPress, Qt::Key_Backslash);
    // The release between two repeats must not end the comparison; only the one without the
    // autorepeat flag does.
    SendKey(pEdit, QEvent::KeyRelease, Qt::Key_Backslash, true);
    SendKey(pEdit, QEvent::KeyPress, Qt::Key_Backslash, true);
    QVERIFY(dlg.IsComparing());
    QCOMPARE(qGray(Shown().pixel(centre)), 255);
    SendKey(pEdit, QEvent::KeyRelease, Qt::Key_Backslash);
    QVERIFY(!dlg.IsComparing());
    // The key went to the box that has the focus, but the window uses it up, and the text stays at
    // 50.
    QCOMPARE(pEdit->text(), QStringLiteral("50"));
    QCOMPARE(qGray(Shown().pixel(centre)), 0);

    // Outside the preview the button compares nothing.
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(pArea->geometry().right() + 3, pArea->geometry().bottom() + 3));
    QVERIFY(!dlg.IsComparing());
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(pArea->geometry().right() + 3, pArea->geometry().bottom() + 3));
    QVERIFY(WorkMarked());
}

void UiTest::openDerivesTheNameFirst()
{
    CRetouchDlg& dlg = OpenDialog();
    g_answers.fileAnswers = {Path("photo.jpg")};
    Click(IDC_OPEN);
    QCOMPARE(g_answers.files.size(), size_t(1));
    const FileDialogRequest& request = g_answers.files[0];
    QVERIFY(request.bOpen);
    QCOMPARE(request.strDefExt, std::string("jpg"));
    // The dialog starts with the pattern in the name field, and asks for a file that exists
    // without a question about overwriting.
    QCOMPARE(request.strFileName, std::string("*.jpg"));
    QCOMPARE(request.filters.size(), size_t(2));
    QCOMPARE(request.filters[0].strLabel, std::string("JPG(*.jpg)"));
    QCOMPARE(request.filters[0].strPattern, std::string("*.jpg"));
    QCOMPARE(request.filters[1].strLabel, std::string("全て(*.*)"));
    QCOMPARE(request.filters[1].strPattern, std::string("*.*"));
    QVERIFY(request.nFlags & OFN_FILEMUSTEXIST);
    QVERIFY(!(request.nFlags & OFN_OVERWRITEPROMPT));
    // The proposed name is the opened path with an m put in before the extension.
    QCOMPARE(dlg.m_strOutName, Path("photom.jpg"));
    QVERIFY(dlg.GetDlgItem(IDC_HINT)->isHidden());
    QCOMPARE(dlg.m_engine.m_nWidth, 32);  // reduced by the default 1/2

    // A text file named .jpg: the decode error, yet the name is derived (so Exit asks).
    QFile text(Dir("a.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    g_answers.fileAnswers = {Path("a.jpg")};
    // Open derives the output name before it decodes, so after the failure the name already
    // belongs to a.jpg. dropOfATextFileAfterAPicture() shows the other order.
    Click(IDC_OPEN);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("JPGファイルで無いか、JPGファイルの読み込みに失敗しました。"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_OK | MB_ICONERROR);
    QCOMPARE(dlg.m_strOutName, Path("am.jpg"));
}

void UiTest::openWithoutADotDecodesNothing()
{
    CRetouchDlg& dlg = OpenDialog();
    QVERIFY(QFile::copy(Dir("photo.jpg"), Dir("nodot")));
    // The check covers the whole path, since a dot in a folder name counts as well.
    QVERIFY(!Dir("nodot").contains(u'.'));
    g_answers.fileAnswers = {Path("nodot")};
    Click(IDC_OPEN);
    QVERIFY(g_answers.boxes.empty());
    // Without a dot no output name can be derived and Open stops there without a message. The path
    // is kept all the same, which the change of reduction below relies on.
    QCOMPARE(dlg.m_engine.m_nHeight, 0);
    QCOMPARE(dlg.m_strPath, Path("nodot"));
    QVERIFY(dlg.m_strOutName.empty());
    QVERIFY(!dlg.GetDlgItem(IDC_HINT)->isHidden());

    // A change of the reduction decodes it, and the name stays as it was.
    QComboBox* pReduce = Item<QComboBox>(IDC_REDUCE);
    pReduce->setFocus();
    // One step down from 1/2 is 1/4, and the new reduction loads the kept path again: 64 / 4 = 16
    // pixels wide. Loading this way derives no name, so it stays empty.
    QTest::keyClick(pReduce, Qt::Key_Down);
    QCOMPARE(pReduce->currentText(), QStringLiteral("1/4"));
    QCOMPARE(AppSettings.CompressDenom, 4);
    QCOMPARE(dlg.m_engine.m_nWidth, 16);
    QVERIFY(dlg.m_strOutName.empty());
    QVERIFY(dlg.GetDlgItem(IDC_HINT)->isHidden());
}

void UiTest::dropTakesTheFirstFileAndDecodesFirst()
{
    CRetouchDlg& dlg = OpenDialog();
    // The dot is in the folder name and the file has none, which shows how the output name is
    // made: the path is cut at its last dot, wherever that is, and m.jpg is added.
    QVERIFY(QDir().mkpath(Dir("旅行.2007")));
    QVERIFY(WriteTestJpeg(Path("旅行.2007/photo"), 40, 30));
    QVERIFY(WriteTestJpeg(Path("second.jpg"), 80, 60));
    SendDrop(&dlg, {QUrl::fromLocalFile(Dir("旅行.2007/photo")), QUrl::fromLocalFile(Dir("second.jpg")),
                    QUrl::fromLocalFile(Dir("photo.jpg"))});
    QVERIFY(g_answers.boxes.empty());
    QCOMPARE(dlg.m_strPath, Path("旅行.2007/photo"));
    QCOMPARE(dlg.m_strOutName, Path("旅行m.jpg"));
    // The first file is 40 pixels wide and is halved to 20; the second would have given 40 and the
    // third 32.
    QCOMPARE(dlg.m_engine.m_nWidth, 20);
}

void UiTest::dropOfATextFileAfterAPicture()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QFile text(Dir("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    LoadByDrop(QStringLiteral("notes.txt"));
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].nType, MB_OK | MB_ICONERROR);
    // A drop decodes first. The path is already the new one, but the output name still comes from
    // photo.jpg because the failure came before the name was derived.
    QCOMPARE(dlg.m_strPath, Path("notes.txt"));
    QCOMPARE(dlg.m_strOutName, Path("photom.jpg"));
}

void UiTest::editsLeaveDropsToTheWindow()
{
    OpenDialog();
    // A QLineEdit accepts drops unless told otherwise and would insert the dropped address as
    // text, and the window would not get the file.
    for (int nId : {IDC_EDIT1, IDC_EDIT2, IDC_EDIT3})
        QVERIFY(!Item<QLineEdit>(nId)->acceptDrops());
    QVERIFY(!Item<QComboBox>(IDC_QUALITY)->lineEdit()->acceptDrops());
    QVERIFY(!Item<QComboBox>(IDC_QUALITY)->acceptDrops());
    QVERIFY(m_pDlg->acceptDrops());
}

void UiTest::saveTwiceInTheConfirmedFolder()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QVERIFY(QDir().mkpath(Dir("out")));
    // Edited without leaving the box, so the save has to read the quality from the control itself;
    // the stored rate is checked after it.
    Item<QComboBox>(IDC_QUALITY)->setEditText(QStringLiteral("75"));
    g_answers.fileAnswers = {Path("out/first.jpg"), Path("out/second.jpg")};
    Click(IDOK);
    QCOMPARE(g_answers.files.size(), size_t(1));
    QVERIFY(!g_answers.files[0].bOpen);
    QCOMPARE(g_answers.files[0].strFileName, Path("photom.jpg"));
    QVERIFY(QFile::exists(Dir("out/first.jpg")));
    // After the first save the proposal is just the file name, without a folder. The second dialog
    // starts from it.
    QCOMPARE(dlg.m_strOutName, std::string("first.jpg"));
    QCOMPARE(AppSettings.CompressRate, 75);
    Click(IDOK);
    QCOMPARE(g_answers.files[1].strFileName, std::string("first.jpg"));
    QVERIFY(QFile::exists(Dir("out/second.jpg")));
    QVERIFY(g_answers.boxes.empty());
}

void UiTest::failedSaveIsReported()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    // A folder can't be opened for writing as a file, so the save fails in a way that doesn't
    // depend on access rights.
    QVERIFY(QDir().mkpath(Dir("taken.jpg")));  // a folder where the file should go
    g_answers.fileAnswers = {Path("taken.jpg")};
    Click(IDOK);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルの保存に失敗しました。"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_OK | MB_ICONERROR);
    // The chosen name is kept although nothing was written, so the next dialog will propose it
    // again.
    QCOMPARE(dlg.m_strOutName, std::string("taken.jpg"));
}

void UiTest::storedQualityFiveShowsFifty()
{
    m_pApp->WriteProfileInt(kSection, "CompressRate", 5);
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 3);
    OpenDialog();
    // Controls and settings differ while the window is open: the box shows 50, and AppSettings
    // still holds the 5 that was read. Closing stores what the controls say, which gives 50 for
    // the quality and, with no reduction selected, 0 for the denominator.
    QCOMPARE(Item<QComboBox>(IDC_QUALITY)->currentText(), QStringLiteral("50"));
    QCOMPARE(Item<QComboBox>(IDC_REDUCE)->currentIndex(), -1);
    QCOMPARE(AppSettings.CompressRate, 5);
    const QString strText = CloseDialog();
    QVERIFY(strText.contains(QStringLiteral("CompressRate=50")));
    QVERIFY(strText.contains(QStringLiteral("CompressDenom=0")));
}

void UiTest::enterSavesAndEscapeExits()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QLineEdit* pEdit = Item<QLineEdit>(IDC_EDIT1);
    pEdit->setFocus();
    QTest::keyClick(pEdit, Qt::Key_Return);
    QCOMPARE(g_answers.files.size(), size_t(1));
    QVERIFY(!g_answers.files[0].bOpen);
    // The Enter key of the number pad in the quality box, after the Return key in a parameter box.
    // Both dialogs are cancelled, as no file name is queued, but each has been asked for.
    QTest::keyClick(Item<QComboBox>(IDC_QUALITY)->lineEdit(), Qt::Key_Enter);
    QCOMPARE(g_answers.files.size(), size_t(2));

    QTest::keyClick(pEdit, Qt::Key_Escape);
    // Escape goes the way of the exit button: with a picture open it asks, gets No from the empty
    // queue and stays. The second Escape gets the queued Yes.
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルを保存しましたか？このまま終了してよろしいですか？"));
    QVERIFY(!dlg.isHidden());
    g_answers.boxAnswers = {IDYES};
    QTest::keyClick(pEdit, Qt::Key_Escape);
    QVERIFY(dlg.isHidden());
    QCOMPARE(dlg.ModalResult(), IDCANCEL);
}

void UiTest::windowSavesWhatTheBatchToolWrites_data()
{
    QTest::addColumn<int>("nButton");
    QTest::addColumn<QStringList>("stored");  // "Key=Value" before the window starts
    QTest::addColumn<QString>("strEffect");   // the same settings for the batch tool
    // Each row gives one effect twice: as settings that the window reads at the start, and as the
    // batch tool's text with the same numbers in the same order.
    QTest::newRow("sharp") << int(IDC_SHARP) << QStringList{"Sharp=80"} << "sharp:80";
    QTest::newRow("pencil") << int(IDC_PENCIL) << QStringList{"Edge=30", "Depth=70"} << "pencil:30,70";
    QTest::newRow("soft") << int(IDC_SOFT) << QStringList{} << "soft";
    // A negative hue, which SetParams refuses and the stored setting still carries.
    QTest::newRow("saturation") << int(IDC_SATURATION) << QStringList{"Hue=-40", "Saturation=-20", "Value=30"}
                                << "saturation:-40,-20,30";
    QTest::newRow("auto") << int(IDC_AUTO) << QStringList{} << "auto";
    QTest::newRow("frame 3") << int(IDC_FRAME) << QStringList{"FrameMode=3"} << "frame:3";
    QTest::newRow("frame 6") << int(IDC_FRAME) << QStringList{"FrameMode=6"} << "frame:6";
    QTest::newRow("frame 7") << int(IDC_FRAME) << QStringList{"FrameMode=7"} << "frame:7";
    QTest::newRow("glass") << int(IDC_GLASS) << QStringList{"MosaicMode=2", "MosaicRate=60"} << "glass:2,60";
}

void UiTest::windowSavesWhatTheBatchToolWrites()
{
    QFETCH(int, nButton);
    QFETCH(QStringList, stored);
    QFETCH(QString, strEffect);
    // The window runs in this process and takes its seed from here; the batch tool is a process of
    // its own and gets the same 7 through --seed.
    RandomFixSeed(7u);
    // The sides are odd, so the reduction by 2 doesn't divide evenly, and both programs have to
    // round in the same way.
    QVERIFY(WriteTestJpeg(Path("in.jpg"), 203, 151));
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 2);
    m_pApp->WriteProfileInt(kSection, "CompressRate", 75);
    for (const QString& strPair : stored) {
        const QStringList pair = strPair.split('=');
        // "Hue=-40" is split at the equals sign into the key and the number -40.
        m_pApp->WriteProfileInt(kSection, pair[0].toStdString(), pair[1].toInt());
    }
    OpenDialog();
    // The effect is chosen before a file is open, so the click raises no question, and
    // g_answers.boxes can be expected to be empty at the end.
    Click(nButton);
    // The click's reprocessing finds no picture yet; the drop then processes once, as the
    // batch tool does, so the dotted frames draw the same numbers.
    QCoreApplication::processEvents();
    LoadByDrop(QStringLiteral("in.jpg"));
    g_answers.fileAnswers = {Path("window.jpg")};
    Click(IDOK);
    QVERIFY(g_answers.boxes.empty());

    QProcess batch;
    batch.start(QStringLiteral(LUMETTO_BATCH),
                {"-r", "2", "-q", "75", "-e", strEffect, "--seed", "7", "-o", Dir("batch.jpg"), Dir("in.jpg")});
    QVERIFY(batch.waitForFinished(30000));
    QCOMPARE(batch.exitCode(), 0);
    QFile window(Dir("window.jpg"));
    QFile batchFile(Dir("batch.jpg"));
    QVERIFY(window.open(QIODevice::ReadOnly));
    QVERIFY(batchFile.open(QIODevice::ReadOnly));
    const QByteArray windowBytes = window.readAll();
    // A size check before the comparison, so that two empty files don't pass for equal ones.
    QVERIFY(windowBytes.size() > 100);
    QVERIFY(windowBytes == batchFile.readAll());
}

void UiTest::qualityTipGivesTheSizeSaveWrites()
{
    OpenDialog();
    QLineEdit* pQuality = Item<QComboBox>(IDC_QUALITY)->lineEdit();
    const auto tip = [&]() {
        // QToolTip::text() would otherwise still return an earlier tip, and the first check, for
        // no tip at all, would mean nothing.
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), pQuality->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(pQuality, &help);
        return QToolTip::text();
    };
    QVERIFY(tip().isEmpty());  // nothing to save yet

    LoadByDrop(QStringLiteral("photo.jpg"));
    Item<QComboBox>(IDC_QUALITY)->setEditText(QStringLiteral("75"));
    TypeInto(IDC_EDIT1, QStringLiteral("20"));  // not yet taken: the tip takes it as 保存 would
    // The tip is taken before saving, so its size can't come from the file written afterwards.
    const QString strTip = tip();
    g_answers.fileAnswers = {Path("saved.jpg")};
    Click(IDOK);
    // The numbers are compared as text, with the grouping of digits used in Japanese.
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    const qint64 nSaved = QFileInfo(Dir("saved.jpg")).size();
    const qint64 nSource = QFileInfo(Dir("photo.jpg")).size();
    // If both sizes were equal, the checks below could not tell the saved size from the source's.
    QVERIFY(nSaved > 0 && nSaved != nSource);
    QVERIFY2(strTip.contains(QStringLiteral("画質 75")), qPrintable(strTip));
    QVERIFY2(strTip.contains(locale.toString(nSaved) + QStringLiteral(" バイト")), qPrintable(strTip));
    QVERIFY2(strTip.contains(QStringLiteral("元のファイル: ") + locale.toString(nSource) + QStringLiteral(" バイト")), qPrintable(strTip));
    // Asking for the tip has taken the typed 20, so the working picture is the one sharpened by
    // 20.
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 20));
}

void UiTest::recipeReplaysTheWindowByteForByte_data()
{
    QTest::addColumn<QStringList>("steps");  // as the batch tool names them; set in the window
    for (const char* pszEffect : {"sharp:70", "pencil:30,80", "soft", "saturation:-30,60,-20", "auto", "frame:2",
                                  "frame:6", "frame:7", "glass:0,70"})
        QTest::newRow(pszEffect) << QStringList{QString::fromUtf8(pszEffect)};
    // The rows with several steps put effects that draw random numbers before, between or after
    // others, so a seed given to the wrong step would change the bytes.
    QTest::newRow("glass, dotted frame, sharp") << QStringList{"glass:2,60", "frame:7", "sharp:20"};
    QTest::newRow("dotted frame, glass, glass") << QStringList{"frame:6", "glass:1,40", "glass:0,90"};
    QTest::newRow("saturation, pencil, frame") << QStringList{"saturation:90,-50,30", "pencil:60,40", "frame:5"};
}

void UiTest::recipeReplaysTheWindowByteForByte()
{
    QFETCH(QStringList, steps);
    const std::map<std::string, int> buttons = {{"sharp", IDC_SHARP}, {"pencil", IDC_PENCIL}, {"soft", IDC_SOFT},
                                                {"saturation", IDC_SATURATION}, {"auto", IDC_AUTO},
                                                {"frame", IDC_FRAME}, {"glass", IDC_GLASS}};
    const int kEdits[3] = {IDC_EDIT1, IDC_EDIT2, IDC_EDIT3};
    QVERIFY(WriteTestJpeg(Path("in.jpg"), 203, 151));
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("in.jpg"));
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList parts = steps[i].split(':');
        const std::string strName = parts[0].toStdString();
        const QStringList values = parts.size() > 1 ? parts[1].split(',') : QStringList();
        // Replaces whatever is left in the queue by the one answer this step needs. At step 0 the
        // effect applied on opening is dropped; from step 1 on the previous result becomes the
        // source.
        g_answers.boxAnswers = {i == 0 ? IDNO : IDYES};  // later steps carry the picture over
        Click(buttons.at(strName));
        QCoreApplication::processEvents();
        // The engine's effect number is valid only after the click, so the lookup can't be moved
        // above it. Sharp is looked up by its constant.
        const EffectParams* pEffect = FindEffectParams(buttons.at(strName) == IDC_SHARP ? EFFECT_SHARP : dlg.m_engine.m_nType);
        for (int k = 0; k < values.size(); ++k) {
            // The values follow the order of the effect's parameters. In "glass:2,60" the first
            // selects the kind in row 2 of the list and the second is written into the box that
            // its slot names.
            const EffectParam& param = pEffect->params[size_t(k)];
            if (param.nSlot == SLOT_KIND) {
                QListWidget* pList = Item<QListWidget>(IDC_KINDLIST);
                QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                                  pList->visualItemRect(pList->item(values[k].toInt())).center());
            } else {
                QLineEdit* pEdit = Item<QLineEdit>(kEdits[param.nSlot]);
                pEdit->setFocus();
                pEdit->setText(values[k]);  // as pasted: one change
            }
            QCoreApplication::processEvents();
        }
        // A second may pass between the glass passes: each keeps its own seed.
        if (strName == "glass")
            QTest::qWait(600);
    }
    const std::vector<EffectStep> recorded = dlg.RecordedSteps();
    // A step with several values, such as "saturation:-30,60,-20", is still one record: changing a
    // value updates the step and doesn't add one.
    QCOMPARE(recorded.size(), size_t(steps.size()));

    // Saved through the window menu, then the picture through 保存.
    g_answers.fileAnswers = {Path("recipe.txt"), Path("window.jpg")};
    QTimer::singleShot(100, [] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* pAction : pMenu->actions())
                if (pAction->text() == QStringLiteral("レシピを保存..."))
                    pAction->trigger();
            pMenu->close();
        }
    });
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QCOMPARE(g_answers.files.size(), size_t(1));
    // The recipe's proposed name is the picture's, inm.jpg, with the extension txt.
    QCOMPARE(g_answers.files[0].strFileName, Path("inm.txt"));
    Click(IDOK);
    QVERIFY(g_answers.boxes.size() == size_t(steps.size()));  // the carry-over questions only

    const QString strRecipe = ReadText(Dir("recipe.txt"));
    for (const QString& strStep : steps)
        QVERIFY2(strRecipe.contains(QStringLiteral("-e ") + strStep), qPrintable(strRecipe));
    // The default reduction and quality, each on a line of its own, as the test changes neither.
    QVERIFY2(strRecipe.contains(QStringLiteral("\n-r 2\n-q 60\n")), qPrintable(strRecipe));
    QProcess batch;
    // The seeds, too, have to come from the recipe, since none is given on the command line.
    batch.start(QStringLiteral(LUMETTO_BATCH), {"--recipe", Dir("recipe.txt"), "-o", Dir("batch.jpg"), Dir("in.jpg")});
    QVERIFY(batch.waitForFinished(30000));
    QCOMPARE(batch.exitCode(), 0);
    const std::string strWindow = ReadFileBytes(Path("window.jpg"));
    QVERIFY(strWindow.size() > 100);
    QVERIFY2(strWindow == ReadFileBytes(Path("batch.jpg")), qPrintable(strRecipe));

    // A new picture starts a new list.
    LoadByDrop(QStringLiteral("in.jpg"));
    // Opening applies the current effect at once, so the new list starts with that one step.
    QCOMPARE(dlg.RecordedSteps().size(), size_t(1));
}

void UiTest::portraitOpensUprightAndSavesAsTheBatchTool()
{
    // A phone portrait: stored 160 × 120 with orientation 6, a colour profile, a date, XMP.
    PhotoParts parts;
    parts.strExif = PhoneExif(false, 6, 160, 120);
    parts.strIcc = P3LikeProfile();
    parts.strXmp = XmpPacket(6, true);
    WritePhotoJpeg(Path("portrait.jpg"), 160, 120, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(2 * y), 90}; },
                   parts);
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 1);
    OpenDialog();
    LoadByDrop(QStringLiteral("portrait.jpg"));
    // Orientation 6 needs a quarter turn, so the stored 160 × 120 becomes 120 wide and 160 high.
    // The reduction is set to 1 above, so these are the full sides.
    QCOMPARE(m_pDlg->m_engine.m_nWidth, 120);
    QCOMPARE(m_pDlg->m_engine.m_nHeight, 160);
    g_answers.fileAnswers = {Path("window.jpg")};
    Click(IDOK);
    QVERIFY(g_answers.boxes.empty());

    QProcess batch;
    batch.start(QStringLiteral(LUMETTO_BATCH),
                {"-r", "1", "-q", "60", "-e", "sharp:50", "-o", Dir("batch.jpg"), Dir("portrait.jpg")});
    QVERIFY(batch.waitForFinished(30000));
    QCOMPARE(batch.exitCode(), 0);
    const std::string window = ReadFileBytes(Path("window.jpg"));
    QVERIFY(window.size() > 100);
    QVERIFY(window == ReadFileBytes(Path("batch.jpg")));
    // Upright, with the profile and the date.
    const std::vector<std::string> app1 = SegmentsOf(window, 0xE1);
    QVERIFY(!app1.empty());
    // The length 6 is given because the header ends in two zero bytes, where a plain C string
    // would stop. The expected Exif data has orientation 1 and the exchanged sides: the pixels are
    // already turned, and the old orientation would make a viewer turn them again.
    QVERIFY(app1[0] == std::string("Exif\0\0", 6) + PhoneExif(false, 1, 120, 160, false));
    // The colour profile segments must be the same as in the source file.
    QVERIFY(SegmentsOf(window, 0xE2) == SegmentsOf(ReadFileBytes(Path("portrait.jpg")), 0xE2));

    // Chosen in the window menu, a bare file: what the batch tool writes with --strip.
    ChooseMenuItemSoon(QStringLiteral("保存時にメタデータをすべて除く(&M)"));
    m_pDlg->TrackSystemMenu(m_pDlg->mapToGlobal(QPoint(10, 10)));
    g_answers.fileAnswers = {Path("window-bare.jpg")};
    Click(IDOK);
    batch.start(QStringLiteral(LUMETTO_BATCH), {"-r", "1", "-q", "60", "-e", "sharp:50", "--strip", "-o",
                                                Dir("batch-bare.jpg"), Dir("portrait.jpg")});
    QVERIFY(batch.waitForFinished(30000));
    QCOMPARE(batch.exitCode(), 0);
    const std::string bare = ReadFileBytes(Path("window-bare.jpg"));
    QVERIFY(bare == ReadFileBytes(Path("batch-bare.jpg")));
    // Leaving out the metadata must not touch the picture: the bare file equals the full one with
    // its APP1 and APP2 segments cut out.
    QVERIFY(bare == WithoutApp1App2(window));
}

void UiTest::manyFilesGoThroughTheBatchRun()
{
    QVERIFY(WriteTestJpeg(Path("a.jpg"), 203, 151));
    QVERIFY(WriteTestJpeg(Path("b.jpg"), 120, 90));
    // The unreadable file is in the middle of the list below, so the run has to go on after a
    // failure.
    WriteFileBytes(Path("bad.jpg"), "not a picture");
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("a.jpg"));
    // With a.jpg open this click asks the carry-over question, which gets No. The list of messages
    // is cleared further down, so that only the summary is counted.
    Click(IDC_SHARP);
    QCoreApplication::processEvents();
    const std::vector<std::string> chosen = {Path("a.jpg"), Path("bad.jpg"), Path("b.jpg")};
    std::vector<FileDialogRequest> requests;
    // The dialog for several files has an answerer of its own. It holds references to locals of
    // this test, and cleanup() removes it before another test can open a dialog.
    SetFilesDialogAnswerer([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return chosen;
    });
    g_answers.boxes.clear();
    ChooseMenuItemSoon(QStringLiteral("複数の写真に適用..."));
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QCOMPARE(requests.size(), size_t(1));
    QVERIFY(requests[0].bOpen);
    QCOMPARE(requests[0].filters.at(0).strPattern, std::string("*.jpg"));

    QCOMPARE(g_answers.boxes.size(), size_t(1));
    const std::string strSummary = g_answers.boxes[0].strText;
    const size_t nFailed = strSummary.find("失敗");
    QVERIFY2(nFailed != std::string::npos, strSummary.c_str());
    QVERIFY2(strSummary.find(Path("bad.jpg"), nFailed) != std::string::npos, strSummary.c_str());
    // The finished files must be named before the word for failures and the failed one after it. A
    // name that is missing gives npos, the largest value, so the comparison fails in that case
    // too.
    QVERIFY2(strSummary.find(Path("am.jpg")) < nFailed, strSummary.c_str());
    QVERIFY2(strSummary.find(Path("bm.jpg")) < nFailed, strSummary.c_str());
    QVERIFY(!QFile::exists(Dir("badm.jpg")));

    for (const char* pszName : {"a", "b"}) {
        const QString strIn = QString::fromLatin1(pszName) + ".jpg";
        QProcess batch;
        // The reference is made one file at a time with the same settings, so the results of the
        // run may not depend on how many files it handled.
        batch.start(QStringLiteral(LUMETTO_BATCH), {"-r", "2", "-q", "60", "-e", "sharp:50", "-o",
                                                    Dir("batch.jpg"), Dir(strIn)});
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitCode(), 0);
        const std::string strWindow = ReadFileBytes(Path(QString::fromLatin1(pszName) + "m.jpg"));
        QVERIFY(strWindow.size() > 100);
        QVERIFY(strWindow == ReadFileBytes(Path("batch.jpg")));
    }
}

void UiTest::manyFilesCancelKeepsFinishedOnes()
{
    QStringList inputs;
    std::vector<std::string> chosen;
    for (int i = 0; i < 8; ++i) {
        inputs << QStringLiteral("p%1.jpg").arg(i);
        chosen.push_back(Path(inputs.back()));
        // Eight pictures of 1600 × 1200 at full size keep the run going long enough for the cancel
        // to come in the middle.
        QVERIFY(WriteTestJpeg(chosen.back(), 1600, 1200));
    }
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 1);
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("p0.jpg"));
    Click(IDC_SHARP);
    QCoreApplication::processEvents();
    SetFilesDialogAnswerer([&](const FileDialogRequest&) { return chosen; });
    // Cancelled as soon as the first file is counted.
    QTimer poll;
    bool bCancelled = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* pProgress = dlg.findChild<QProgressDialog*>();
        // The timer fires inside the run's own event processing. A value of at least 1 means that
        // one file is finished, and the flag keeps the button from being pressed twice.
        if (pProgress && pProgress->value() >= 1 && !bCancelled) {
            bCancelled = true;
            QTest::mouseClick(pProgress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    poll.start(2);
    g_answers.boxes.clear();
    ChooseMenuItemSoon(QStringLiteral("複数の写真に適用..."));
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    poll.stop();
    QVERIFY(bCancelled);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QVERIFY2(g_answers.boxes[0].strText.find("キャンセル") != std::string::npos, g_answers.boxes[0].strText.c_str());

    // The finished ones are whole and named in the summary; nothing half-written is left.
    int nWritten = 0;
    // Hidden files are listed too, so a temporary file left over under a name with a leading dot
    // would be found.
    for (const QString& strName : QDir(Dir()).entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY2(strName.endsWith(QStringLiteral(".jpg")), qPrintable(strName));
        // The inputs p0.jpg to p7.jpg are passed over; the outputs end in m.jpg, as in p0m.jpg.
        if (!strName.endsWith(QStringLiteral("m.jpg")))
            continue;
        ++nWritten;
        QVERIFY(g_answers.boxes[0].strText.find(Path(strName)) != std::string::npos);
        QImage image(Dir(strName));
        // An incomplete or unreadable file would give an image of width 0 or another size. The
        // reduction is 1, so the full width is expected.
        QCOMPARE(image.width(), 1600);
    }
    QVERIFY(nWritten >= 1);
    // If all eight were written, the cancel had no effect.
    QVERIFY(nWritten < 8);
}

void UiTest::commandLineNamesOneLocalFile_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    const QString strHere = QDir::currentPath();
    QTest::newRow("none") << QStringList{"Lumetto"} << QString();
    QTest::newRow("relative") << QStringList{"Lumetto", "photo.jpg"} << strHere + "/photo.jpg";
    QTest::newRow("absolute") << QStringList{"Lumetto", "/tmp/写真.jpg"} << QStringLiteral("/tmp/写真.jpg");
    // The part before the colon could be taken for the scheme of an address, but it is a file name
    // and is completed with the current folder.
    QTest::newRow("colon in name") << QStringList{"Lumetto", "a:b.jpg"} << strHere + "/a:b.jpg";
    QTest::newRow("file uri") << QStringList{"Lumetto", "file:///tmp/%E5%86%99%20%E7%9C%9F.jpg"}
                              << QStringLiteral("/tmp/写 真.jpg");
    // The scheme counts in capitals as well, and with one slash in place of three.
    QTest::newRow("file uri, one slash") << QStringList{"Lumetto", "FILE:/tmp/a.jpg"} << QStringLiteral("/tmp/a.jpg");
    QTest::newRow("remote uri") << QStringList{"Lumetto", "https://example.org/a.jpg"} << QString();
    QTest::newRow("the rest ignored") << QStringList{"Lumetto", "/tmp/a.jpg", "/tmp/b.jpg", "-x"}
                                      << QStringLiteral("/tmp/a.jpg");
}

void UiTest::commandLineNamesOneLocalFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    CCommandLineInfo cmdInfo;
    // For the rows without a usable file the expected name is empty, so the parser has to clear
    // what was there before.
    cmdInfo.m_strFileName = "left over";
    ParseCommandLine(cmdInfo, args);
    QCOMPARE(QString::fromStdString(cmdInfo.m_strFileName), expected);
}

void UiTest::commandLineFileOpensAsADropDoes()
{
    QVERIFY(QDir().mkpath(Dir("旅行.2007")));
    QVERIFY(WriteTestJpeg(Path("旅行.2007/photo"), 40, 30));
    // The first case names the file relative to the current folder, so the process has to be in it
    // when the arguments are parsed. cleanup() leaves the folder again.
    QDir::setCurrent(Dir("旅行.2007"));
    // A path without a "." is decoded, and the name derived after it, as for a drop.
    const QStringList cases[] = {
        {"Lumetto", "photo", "second.jpg"},
        {"Lumetto", QUrl::fromLocalFile(Dir("旅行.2007/photo")).toString(QUrl::FullyEncoded)},
    };
    for (const QStringList& args : cases) {
        CCommandLineInfo cmdInfo;
        ParseCommandLine(cmdInfo, args);
        // OpenDialog() isn't used here, as the file name must be set between the constructor and
        // Create(), and the state before the first event processing is checked as well.
        m_pDlg = std::make_unique<CRetouchDlg>();
        m_pDlg->m_strCmdLineFile = cmdInfo.m_strFileName;
        m_pDlg->Create();
        m_pDlg->show();
        // It waits for the window to be up, as a drop would.
        QCOMPARE(m_pDlg->m_engine.m_nHeight, 0);
        QCoreApplication::processEvents();
        QVERIFY(g_answers.boxes.empty());
        QCOMPARE(m_pDlg->m_strPath, Path("旅行.2007/photo"));
        QCOMPARE(m_pDlg->m_strOutName, Path("旅行m.jpg"));
        QCOMPARE(m_pDlg->m_engine.m_nWidth, 20);  // the stored reduction, 1/2
        QVERIFY(m_pDlg->GetDlgItem(IDC_HINT)->isHidden());
        QCOMPARE(m_pDlg->PreviewRect().width(), m_pDlg->GetDlgItem(IDC_PICTURE)->width());
        // The next round starts without a window, so that its picture and names can't come from
        // this one.
        m_pDlg.reset();
    }
}

void UiTest::commandLineTextFileShowsTheDecodeError()
{
    QFile text(Dir("notes.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    m_pDlg = std::make_unique<CRetouchDlg>();
    m_pDlg->m_strCmdLineFile = Path("notes.jpg");
    m_pDlg->Create();
    m_pDlg->show();
    QCoreApplication::processEvents();
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("JPGファイルで無いか、JPGファイルの読み込みに失敗しました。"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_OK | MB_ICONERROR);
    QCOMPARE(m_pDlg->m_strPath, Path("notes.jpg"));
    // As with a drop, decoding comes before the name, so after the failure there is no output name
    // and the hint stays visible.
    QVERIFY(m_pDlg->m_strOutName.empty());
    QVERIFY(!m_pDlg->GetDlgItem(IDC_HINT)->isHidden());
}

void UiTest::noDisplayEndsWithOneLine()
{
    for (const QStringList& args : {QStringList{}, QStringList{Dir("photo.jpg")}}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The platform variable has to go as well: if it named the offscreen platform, the program
        // could start without a display.
        for (const char* pszName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(pszName));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());  // empty counts as unset
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LUMETTO_APP), args);
        QVERIFY(program.waitForFinished(30000));
        // NormalExit means that the program ended by itself with code 1 and was not stopped by a
        // signal.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardError(),
                 QByteArray("no display: Lumetto needs a graphical session; set DISPLAY or WAYLAND_DISPLAY\n"));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }
}

void UiTest::helpAndVersionNeedNoDisplay()
{
    const struct {
        QStringList args;
        int nExit;
        QByteArray output;
    } cases[] = {
        {{"--help"}, 0, "usage: Lumetto [FILE.jpg | file:///PATH/FILE.jpg]\n"},
        {{"--version"}, 0, "Lumetto " LUMETTO_VERSION "\n"},
        {{"--version", Dir("photo.jpg")}, 0, "Lumetto " LUMETTO_VERSION "\n"},
        // Anywhere but first it is the ignored further argument: the window is wanted.
        {{Dir("photo.jpg"), "--help"}, 1, ""},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* pszName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(pszName));
    for (const auto& one : cases) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LUMETTO_APP), one.args);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), one.nExit);
        QCOMPARE(program.readAllStandardOutput(), one.output);
    }
}

void UiTest::previewHasDevicePixels()
{
    CRetouchDlg& dlg = OpenDialog();
    QWidget* pArea = dlg.GetDlgItem(IDC_PICTURE);
    pArea->resize(442, 387);
    const qreal dpr = pArea->devicePixelRatioF();
    // Run as it is and again under QT_SCALE_FACTOR, which must then take effect.
    bool bScaled = false;
    // bScaled stays false when the variable is not set or isn't a number, and then a ratio of 1 is
    // expected.
    const double fScale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&bScaled);
    QCOMPARE(dpr, bScaled ? fScale : 1.0);

    // A picture of twice the area's size in one-pixel columns, alternately white and black.
    const auto stripes = [] {
        std::unique_ptr<DibImage> pDib = DibImage::Create(884, 774);
        for (int y = 0; y < 774; ++y)
            for (int x = 0; x < 884; x += 2)
                std::memset(pDib->Bits() + static_cast<size_t>(y) * pDib->Stride() + static_cast<size_t>(x) * 3, 0xFF, 3);
        return pDib;
    };
    dlg.m_engine.AttachSource(stripes());
    // A second picture is made, since the first one was handed over to the source. With both
    // equal, the preview shows the stripes whichever it is compared with.
    dlg.m_engine.m_pWork->Attach(stripes());  // drawn as it is, without an effect
    dlg.DrawPreview(0);

    QCOMPARE(dlg.PreviewRect(), QRect(0, 0, 442, 387));  // the fit stays in logical units
    const QImage& surface = dlg.PreviewSurface();
    // At a ratio of 2 this is 884 × 774, one device pixel for each pixel of the picture; at 1 it
    // is 442 × 387.
    const QSize device(qRound(442 * dpr), qRound(387 * dpr));
    QCOMPARE(surface.size(), device);
    QCOMPARE(surface.devicePixelRatio(), dpr);
    // What is painted on the screen: the grab of the area, in device pixels.
    const QImage painted = dlg.grab(pArea->geometry()).toImage();
    QCOMPARE(painted.size(), device);
    const int y = device.height() / 2;
    for (const QImage* pImage : {&surface, &painted}) {
        // At a ratio of 1 a white and a black column share one pixel, and (255 + 0) / 2 is about
        // 128. At 2 nothing may be mixed, so even columns are exactly 255 and odd ones 0.
        if (dpr == 1.0)
            QVERIFY(qAbs(qGray(pImage->pixel(100, y)) - 128) < 8);  // two columns to a pixel: grey
        if (dpr == 2.0)
            for (int x = 100; x < 110; ++x)  // every column on a device pixel of its own
                QCOMPARE(qGray(pImage->pixel(x, y)), x % 2 == 0 ? 255 : 0);
    }
}

void UiTest::effectButtonsAreOneTabStop()
{
    m_pApp->WriteProfileInt(kSection, "ModMode", 0);
    CRetouchDlg& dlg = OpenDialog();
    // The control's id is read from its object name, after the first three characters.
    const auto focused = [&dlg] { return dlg.focusWidget()->objectName().mid(3).toInt(); };
    const auto press = [&dlg](Qt::Key key) { QTest::keyClick(dlg.focusWidget(), key); };
    // The controls that Tab visits from the focused one until it comes back.
    const auto tabCycle = [&] {
        std::vector<int> ids = {focused()};
        // The walk ends when the focus is back at its start. The limit of 30 ends it too if the
        // start is never reached again.
        for (press(Qt::Key_Tab); focused() != ids.front() && ids.size() < 30; press(Qt::Key_Tab))
            ids.push_back(focused());
        return ids;
    };

    // No effect stored, nothing checked, every row shown: the first button holds the stop.
    QCOMPARE(focused(), IDC_OPEN);
    // Seven effect buttons, but only IDC_SHARP is in the cycle: Tab stops once at the group, and
    // the arrow keys move within it.
    const std::vector<int> atStart = {IDC_OPEN,    IDOK,      IDCANCEL,  IDC_SHARP, IDC_SLIDER2,
                                      IDC_SLIDER1, IDC_SLIDER3, IDC_EDIT1, IDC_EDIT2, IDC_EDIT3,
                                      IDC_KINDLIST, IDC_REDUCE, IDC_QUALITY};
    QCOMPARE(tabCycle(), atStart);
    // Three steps along the list above: IDOK, IDCANCEL, IDC_SHARP. Reaching a button with Tab
    // gives it the focus without checking it.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focused(), IDC_SHARP);
    QVERIFY(!Item<QAbstractButton>(IDC_SHARP)->isChecked());

    // Left from the first wraps round to the last and checks it, as a click would.
    press(Qt::Key_Left);
    QCOMPARE(focused(), IDC_GLASS);
    QVERIFY(Item<QAbstractButton>(IDC_GLASS)->isChecked());
    QCOMPARE(AppSettings.ModMode, 7);
    // Right goes from the last button, glass, round to sharp, and Down goes one further to pencil.
    // Both keys move forward, and only the button reached last stays checked.
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    QCOMPARE(focused(), IDC_PENCIL);
    QVERIFY(Item<QAbstractButton>(IDC_PENCIL)->isChecked());
    QVERIFY(!Item<QAbstractButton>(IDC_SHARP)->isChecked());
    QCOMPARE(AppSettings.ModMode, 2);

    // Now the checked button is the stop, both ways round; the rest keeps its order.
    const std::vector<int> withPencil = {IDC_PENCIL, IDC_SLIDER2, IDC_SLIDER1, IDC_EDIT1, IDC_EDIT2,
                                         IDC_REDUCE, IDC_QUALITY, IDC_OPEN, IDOK, IDCANCEL};
    QCOMPARE(tabCycle(), withPencil);
    // Forward and back again has to end on the checked button and not on the first of the group.
    // One more step back leaves the group altogether, for IDCANCEL.
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), IDC_PENCIL);
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), IDCANCEL);
}

int main(int argc, char** argv)
{
    // QSettings fixes its folders at first use: one private folder for the whole run.
    QTemporaryDir configDir;
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    QApplication app(argc, argv);
    AfxPrepareFonts();
    UiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ui_test.moc"
