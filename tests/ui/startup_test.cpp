// The window starting and ending: stored settings read and written back, the data
// exchange's checks, the window menu and its stored choices, leaving.
#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSlider>
#include <QTimer>

#include <sys/inotify.h>
#include <unistd.h>

#include "res/resource.h"
#include "settings/app_settings.h"
#include "settings/settings_store.h"
#include "tests/ui/window_fixture.h"
#include "ui/about_dlg.h"

// The 22 persisted values, and those of any effect added since.
const int kStoredCount = 22 + static_cast<int>(ExtraEffectParams().size());

// Follows settings through a window's life: written before OpenDialog, shown in the controls,
// changed by clicks or typing, and read again from the text that CloseDialog returns. Counting the
// key lines of that text shows whether a key was lost or added. Questions and warnings are
// recorded in g_answers and don't wait for a user. Menus need someone to choose, so the tests that
// open one set a timer or a queued choice first, which then acts while the menu is up.
class StartupTest : public WindowFixture {
    Q_OBJECT

private slots:
    void fixedTextsAsQuoted();
    void firstStartShowsDefaultsAndWritesAll22();
    void carriedThroughValuesWrittenBackUnchanged();
    void closingWritesTheSettingsFileOnce_data();
    void closingWritesTheSettingsFileOnce();
    void negativeHueRoundTrips();
    void storedSharpAboveRange();
    void typingIntoTheDepthBox();
    void valuesThatPassThroughOthersWhileTyped_data();
    void valuesThatPassThroughOthersWhileTyped();
    void windowMenuHasAboutThenSaveChoices();
    void saveChoicesAreRememberedUnderKeysOfTheirOwn();
    void exitWithoutAnythingOpened();
    void exitQuestionAfterAName();
};

// The three version texts differ on purpose, and the hint keeps its spelling (ドラック):
// each is shown exactly as it has always been.
void StartupTest::fixedTextsAsQuoted()
{
    CRetouchDlg& dlg = OpenDialog();
    CAboutDlg about(&dlg);
    // Created without being run, so its texts can be read with no modal loop to end.
    about.Create();
    QStringList aboutLabels;
    for (QLabel* pLabel : about.findChildren<QLabel*>())
        aboutLabels << pLabel->text();
    // Looked up by id, so the text can be tested wherever the item stands in the menu; an absent
    // item leaves the string empty and fails the comparison.
    QString strAboutItem;
    for (const CMenu::Item& item : dlg.GetSystemMenu()->Items())
        if (item.nId == IDM_ABOUTBOX)
            strAboutItem = QString::fromStdString(item.strText);
    const struct {
        const char* pszWhere;
        QString strShown;
        const char* pszQuoted;
    } texts[] = {
        {"window caption", dlg.windowTitle(), "るめっと V1.06"},
        {"drop hint", Item<QLabel>(IDC_HINT)->text(),
         "ここにファイルをドラック＆ドロップするか、開くボタンでファイルを開いてください。"},
        {"About caption", about.windowTitle(), "バージョン情報 るめっと"},
        {"About version", aboutLabels.filter(QStringLiteral("Version")).value(0), "るめっと Version 1.0.0.1"},
        {"About item", strAboutItem, "バージョン情報 Lumetto(&A)..."},
    };
    for (const auto& text : texts)
        QVERIFY2(text.strShown == QString::fromUtf8(text.pszQuoted), text.pszWhere);
}

// Nothing is stored beforehand, so what shows is the built-in defaults: sharpening at depth 50,
// reduction 1/2, quality 60.
void StartupTest::firstStartShowsDefaultsAndWritesAll22()
{
    CRetouchDlg& dlg = OpenDialog();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("るめっと V1.06"));
    QVERIFY(Item<QAbstractButton>(IDC_SHARP)->isChecked());
    QCOMPARE(Item<QLabel>(IDC_LABEL1)->text(), QStringLiteral("深度"));
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("50"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 50);
    for (int nId : {IDC_LABEL2, IDC_SLIDER2, IDC_EDIT2, IDC_LABEL3, IDC_SLIDER3, IDC_EDIT3, IDC_KINDLIST})
        QVERIFY2(dlg.GetDlgItem(nId)->isHidden(), qPrintable(QString::number(nId)));
    QVERIFY(!Item<QLineEdit>(IDC_EDIT1)->isHidden());
    QCOMPARE(Item<QComboBox>(IDC_REDUCE)->currentText(), QStringLiteral("1/2"));
    QCOMPARE(Item<QComboBox>(IDC_QUALITY)->currentText(), QStringLiteral("60"));
    QCOMPARE(dlg.focusWidget(), dlg.GetDlgItem(IDC_OPEN));
    QVERIFY(g_answers.boxes.empty());

    const QString strText = CloseDialog();
    // Each match is a line break, a word and an equals sign, so the section header is not counted
    // and the first key after it is.
    QCOMPARE(strText.count(QRegularExpression(QStringLiteral("\\n\\w+="))), kStoredCount);
    QVERIFY(strText.contains(QStringLiteral("ModMode=1")));
    QVERIFY(strText.contains(QStringLiteral("CompressDenom=2")));
    QVERIFY(strText.contains(QStringLiteral("CompressRate=60")));
}

// Values of several sorts, text with backslashes and Japanese, a decimal kept as text, a negative
// number and zeros, must survive an open and close in which another setting changes.
void StartupTest::carriedThroughValuesWrittenBackUnchanged()
{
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
    // Gives the closing a real change to write: ModMode becomes 3 while the ten values above stay
    // as they were.
    Click(IDC_SOFT);
    CloseDialog();
    // Read back by another application object, as the next run would.
    CWinApp next;
    // The name and the key together lead to the same stored settings, so both have to match those
    // of m_pApp.
    next.m_strAppName = m_pApp->m_strAppName;
    next.SetRegistryKey(kKey);
    // Each fallback differs from the expected value, so a lost key can't pass: Delete, for
    // example, is expected as 0 and falls back to 1.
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
    QCOMPARE(next.GetProfileInt(kSection, "ModMode", 0), 3);
}

void StartupTest::closingWritesTheSettingsFileOnce_data()
{
    QTest::addColumn<int>("nGrown");    // pixels the window is made larger by
    QTest::addColumn<int>("nEntries");  // the 22, and the size once it was resized
    QTest::newRow("as opened") << 0 << kStoredCount;
    QTest::newRow("resized") << 40 << kStoredCount + 1;
}

void StartupTest::closingWritesTheSettingsFileOnce()
{
    QFETCH(int, nGrown);
    QFETCH(int, nEntries);
    CRetouchDlg& dlg = OpenDialog();
    dlg.resize(dlg.size() + QSize(nGrown, nGrown));
    QCoreApplication::processEvents();
    const QFileInfo conf(ConfPath(m_pApp->m_strAppName));
    // A watch needs an existing folder, and on a first start nothing may have made it yet.
    QDir().mkpath(conf.absolutePath());
    // Every store of the file ends as a link or a rename onto its name, or a write closed under it.
    const int nNotify = inotify_init1(IN_NONBLOCK);
    QVERIFY(nNotify >= 0);
    // The folder is watched instead of the file, since a rename puts a new file under the name and
    // a watch on the old one would not see it.
    QVERIFY(inotify_add_watch(nNotify, QFile::encodeName(conf.absolutePath()).constData(),
                              IN_CREATE | IN_MOVED_TO | IN_CLOSE_WRITE) >= 0);
    const QString strText = CloseDialog();
    int nStores = 0;
    // Aligned because the bytes are read through an inotify_event pointer below.
    alignas(inotify_event) char buffer[64 * 1024];
    // The descriptor does not block, so once the queued events are used up read returns -1 and the
    // loop ends.
    for (ssize_t nRead; (nRead = read(nNotify, buffer, sizeof buffer)) > 0;) {
        for (char* p = buffer; p < buffer + nRead;) {
            const inotify_event* pEvent = reinterpret_cast<const inotify_event*>(p);
            // Without a name len is 0 and name must not be read. Events for other files in the
            // folder, such as temporary ones, add nothing.
            nStores += pEvent->len && conf.fileName() == QFile::decodeName(pEvent->name);
            // Records vary in length: a header of 16 bytes followed by a name padded to 16 bytes
            // makes a step of 32.
            p += sizeof(inotify_event) + pEvent->len;
        }
    }
    close(nNotify);
    QCOMPARE(nStores, 1);
    QCOMPARE(strText.count(QRegularExpression(QStringLiteral("\\n\\w+="))), nEntries);
}

void StartupTest::negativeHueRoundTrips()
{
    // Written as a file by an earlier run: every value comes back as text.
    const QString strPath = ConfPath(m_pApp->m_strAppName);
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[SnapwellerSettings]\nHue=-180\nModMode=4\n");
    // Closed before the window opens, so the buffered text is in the file when the settings are
    // read.
    file.close();
    OpenDialog();
    QVERIFY(Item<QAbstractButton>(IDC_SATURATION)->isChecked());
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("-180"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), -180);
    // The line breaks on both sides make the check match the whole line, not a part of a longer
    // value.
    QVERIFY(CloseDialog().contains(QStringLiteral("\nHue=-180\n")));
}

// A stored value outside the range is shown as it is: the box has 150 while the slider stops at
// its maximum of 100.
void StartupTest::storedSharpAboveRange()
{
    m_pApp->WriteProfileInt(kSection, "Sharp", 150);
    OpenDialog();
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("150"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 100);
    // The next reading of the controls reports the box's range.
    QTest::mouseClick(Item<QSlider>(IDC_SLIDER2), Qt::LeftButton);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("0 から 100 までの整数を入力してください。"));
}

// Types 1, 12 and 120 in turn. The slider follows to 1 and 12 but stays at 12 for 120, which it
// can't show.
void StartupTest::typingIntoTheDepthBox()
{
    OpenDialog();
    // The trackbar follows what it can show; nothing is checked while typing goes on.
    TypeInto(IDC_EDIT1, QStringLiteral("1"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 1);
    QTest::keyClicks(Item<QLineEdit>(IDC_EDIT1), QStringLiteral("2"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 12);
    QTest::keyClicks(Item<QLineEdit>(IDC_EDIT1), QStringLiteral("0"));
    QVERIFY(g_answers.boxes.empty());
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("120"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 12);
    // Once it counts: one message, and the box and its trackbar back at the last value taken.
    Item<QSlider>(IDC_SLIDER1)->setFocus();
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    // In the window's language, with the caption of all its messages.
    QCOMPARE(g_answers.boxes[0].strText, std::string("0 から 100 までの整数を入力してください。"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    // nType also carries the button set, so the icon bits are compared alone.
    QCOMPARE(g_answers.boxes[0].nType & MB_ICONMASK, MB_ICONWARNING);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("50"));
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 50);
    // Focus returns with the whole text selected, so the next key typed replaces it.
    QCOMPARE(m_pDlg->focusWidget(), Item<QLineEdit>(IDC_EDIT1));
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->selectedText(), QStringLiteral("50"));
    // No value passed on the way counts: neither 1 nor 12 is left in the settings, though both are
    // in range.
    QCOMPARE(AppSettings.Sharp, 50);
}

// Two kinds of refusal: text that is no integer gets the general message, an integer out of range
// gets the one with the limits. After either one the box goes back to 50.
void StartupTest::valuesThatPassThroughOthersWhileTyped_data()
{
    QTest::addColumn<int>("nEffect");
    QTest::addColumn<int>("nEdit");
    QTest::addColumn<QString>("strTyped");
    QTest::addColumn<QString>("strMessage");  // empty: taken
    QTest::addColumn<QString>("strShown");    // the box's text afterwards
    // Taken because hue runs from -180 to 180; a check after the first key would have refused the
    // lone minus sign.
    QTest::newRow("negative hue") << IDC_SATURATION << IDC_EDIT1 << "-30" << "" << "-30";
    QTest::newRow("emptied") << IDC_SHARP << IDC_EDIT1 << "" << "整数を入力してください。" << "50";
    QTest::newRow("sign alone") << IDC_SHARP << IDC_EDIT1 << "-" << "整数を入力してください。" << "50";
    QTest::newRow("over the range") << IDC_SHARP << IDC_EDIT1 << "150" << "0 から 100 までの整数を入力してください。" << "50";
    QTest::newRow("under the range") << IDC_GLASS << IDC_EDIT3 << "-5" << "0 から 100 までの整数を入力してください。" << "50";
}

void StartupTest::valuesThatPassThroughOthersWhileTyped()
{
    QFETCH(int, nEffect);
    QFETCH(int, nEdit);
    QFETCH(QString, strTyped);
    QFETCH(QString, strMessage);
    QFETCH(QString, strShown);
    OpenDialog();
    // The effect comes first, as it sets the range that the box is checked against.
    Click(nEffect);
    QLineEdit* pEdit = Item<QLineEdit>(nEdit);
    TypeInto(nEdit, strTyped);
    // Nothing to type means no key is sent, so Backspace empties the box as a user would.
    if (strTyped.isEmpty())
        QTest::keyClick(pEdit, Qt::Key_Backspace);
    // Not while typing goes on, however long the pause: an unfinished value waits quietly.
    QTest::qWait(700);
    if (strMessage.isEmpty())
        QCOMPARE(pEdit->text(), strShown);
    else
        QVERIFY(g_answers.boxes.empty());
    // Left by the focus, and again after the half-second pause: one message at most.
    Item<QSlider>(nEdit == IDC_EDIT3 ? IDC_SLIDER3 : IDC_SLIDER1)->setFocus();
    QCOMPARE(g_answers.boxes.size(), size_t(strMessage.isEmpty() ? 0 : 1));
    // Waits out the half second a second time, to catch a repeat of the message the focus change
    // brought.
    QTest::qWait(700);
    QCOMPARE(g_answers.boxes.size(), size_t(strMessage.isEmpty() ? 0 : 1));
    if (!strMessage.isEmpty())
        QCOMPARE(QString::fromStdString(g_answers.boxes[0].strText), strMessage);
    QCOMPARE(pEdit->text(), strShown);
}

void StartupTest::windowMenuHasAboutThenSaveChoices()
{
    CRetouchDlg& dlg = OpenDialog();
    // The right click below goes through the window handle, so the window has to be on the screen
    // first.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // Close, the About item, the two choices of what a saved file keeps, the recipe, many
    // files, undo and redo.
    const std::vector<CMenu::Item>& items = dlg.GetSystemMenu()->Items();
    // Indices count separators too: 1, 3, 6 and 9 separate the groups, and 0 is Close.
    QCOMPARE(items.size(), size_t(12));
    QVERIFY(items[6].nFlags & MF_SEPARATOR);
    QCOMPARE(items[7].strText, std::string("レシピを保存..."));
    QCOMPARE(items[8].strText, std::string("複数の写真に適用..."));
    QVERIFY(items[9].nFlags & MF_SEPARATOR);
    QCOMPARE(items[10].strText, std::string("元に戻す"));
    QCOMPARE(items[11].strText, std::string("やり直す"));
    QVERIFY(items[1].nFlags & MF_SEPARATOR);
    QCOMPARE(items[2].strText, std::string("バージョン情報 Lumetto(&A)..."));
    QCOMPARE(items[2].nId, IDM_ABOUTBOX);
    QVERIFY(items[3].nFlags & MF_SEPARATOR);
    QCOMPARE(items[4].strText, std::string("保存時に位置情報(GPS)を除く(&G)"));
    QCOMPARE(items[5].strText, std::string("保存時にメタデータをすべて除く(&M)"));

    // Right click on the preview area, choose the About item; the About box opens.
    QStringList aboutTexts;
    QString strAboutCaption;
    // Set before the click, so that it runs while the menu is up. A QVERIFY that fails in here
    // leaves the lambda, not the test function.
    QTimer::singleShot(100, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(pMenu);
        QAction* pAbout = pMenu->actions().at(2);
        QCOMPARE(pAbout->text(), QStringLiteral("バージョン情報 Lumetto(&A)..."));
        // The second timer is set before trigger() because the About box is modal; it reads the
        // box and then closes it with Return.
        QTimer::singleShot(100, [&] {
            auto* pAbout = qobject_cast<CAboutDlg*>(QApplication::activeModalWidget());
            QVERIFY(pAbout);
            strAboutCaption = pAbout->windowTitle();
            for (QLabel* pLabel : pAbout->findChildren<QLabel*>())
                if (!pLabel->text().isEmpty())
                    aboutTexts << pLabel->text();
                else
                    QVERIFY(!pLabel->pixmap().isNull());
            QTest::keyClick(pAbout->GetDlgItem(IDOK), Qt::Key_Return);
        });
        pAbout->trigger();
        // Triggering an action from code does not close its popup.
        pMenu->close();
    });
    const QPoint free(40, 40);
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, free);
    QTRY_COMPARE(strAboutCaption, QStringLiteral("バージョン情報 るめっと"));
    QVERIFY(aboutTexts.contains(QStringLiteral("るめっと Version 1.0.0.1")));
    QVERIFY(!dlg.isHidden());
}

void StartupTest::saveChoicesAreRememberedUnderKeysOfTheirOwn()
{
    const QString strGps = QStringLiteral("保存時に位置情報(GPS)を除く(&G)");
    CRetouchDlg* pDlg = &OpenDialog();
    // Captures pDlg by reference, so it reads the second window after pDlg is pointed there.
    auto checked = [&](unsigned nId) {
        for (const CMenu::Item& item : pDlg->GetSystemMenu()->Items())
            if (item.nId == nId)
                return (item.nFlags & MF_CHECKED) != 0;
        return false;
    };
    // Default: keep everything.
    QVERIFY(!checked(IDM_STRIPGPS) && !checked(IDM_STRIPMETADATA));
    QVERIFY(!pDlg->m_engine.m_bStripGps && !pDlg->m_engine.m_bStripMetadata);

    // Queued first: the menu is open during TrackSystemMenu, and the checks below rely on the
    // choice having been made when it returns.
    ChooseMenuItemSoon(strGps);
    pDlg->TrackSystemMenu(pDlg->mapToGlobal(QPoint(10, 10)));
    QVERIFY(checked(IDM_STRIPGPS) && !checked(IDM_STRIPMETADATA));
    QVERIFY(pDlg->m_engine.m_bStripGps && !pDlg->m_engine.m_bStripMetadata);
    QCOMPARE(m_pApp->GetProfileInt(kSection, "StripGps", 0), 1);  // stored at once

    // Still on in the next run; the 22 values are as they always were, the two keys beside them.
    QString strText = CloseDialog();
    // Both keys are written though one choice was made: the other is stored as 0.
    QCOMPARE(strText.count(QRegularExpression(QStringLiteral("\\n\\w+="))), kStoredCount + 2);
    QVERIFY(strText.contains(QStringLiteral("\nStripGps=1\n")));
    QVERIFY(strText.contains(QStringLiteral("\nStripMetadata=0\n")));
    pDlg = &OpenDialog();
    QVERIFY(checked(IDM_STRIPGPS) && pDlg->m_engine.m_bStripGps);

    // The other choice, then the first one off again.
    ChooseMenuItemSoon(QStringLiteral("保存時にメタデータをすべて除く(&M)"));
    pDlg->TrackSystemMenu(pDlg->mapToGlobal(QPoint(10, 10)));
    ChooseMenuItemSoon(strGps);
    pDlg->TrackSystemMenu(pDlg->mapToGlobal(QPoint(10, 10)));
    // The choices are independent: turning one off must leave the other on.
    QVERIFY(!checked(IDM_STRIPGPS) && checked(IDM_STRIPMETADATA));
    QVERIFY(!pDlg->m_engine.m_bStripGps && pDlg->m_engine.m_bStripMetadata);
    strText = CloseDialog();
    QVERIFY(strText.contains(QStringLiteral("\nStripGps=0\n")));
    QVERIFY(strText.contains(QStringLiteral("\nStripMetadata=1\n")));
}

void StartupTest::exitWithoutAnythingOpened()
{
    CRetouchDlg& dlg = OpenDialog();
    Click(IDCANCEL);
    QVERIFY(g_answers.boxes.empty());
    QCOMPARE(dlg.ModalResult(), IDCANCEL);
    QVERIFY(dlg.isHidden());
    // Leaving by Cancel writes the settings all the same.
    QVERIFY(CloseDialog().contains(QStringLiteral("ModMode=1")));
}

void StartupTest::exitQuestionAfterAName()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    // The close box and the window menu's Close ask the same question; No keeps the window.
    dlg.close();
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルを保存しましたか？このまま終了してよろしいですか？"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_YESNO);
    QVERIFY(!dlg.isHidden());
    g_answers.boxAnswers = {IDYES};
    // Picks the first item, Close, while the menu is open; the Yes queued above answers the
    // question that follows.
    QTimer::singleShot(100, [] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            pMenu->actions().first()->trigger();
            pMenu->close();
        }
    });
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QCOMPARE(g_answers.boxes.size(), size_t(2));
    QVERIFY(dlg.isHidden());
}

LUMETTO_UI_TEST(startup, StartupTest)

#include "startup_test.moc"
