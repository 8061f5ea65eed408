// The window kit: profile store on QSettings, data exchange rules, posted messages,
// commands from keys and the close box, and the window menu.
#include <QAbstractButton>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileDialog>
#include <QListView>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/common_dialogs.h"
#include "platform/data_exchange.h"
#include "platform/dialog.h"
#include "platform/fonts.h"
#include "platform/leading_int.h"
#include "platform/win_app.h"

namespace {

// Ids shared by the template, the exchange steps and the tests' lookups. They must stay distinct
// from IDOK and IDCANCEL, which sit in the same template.
enum { IDC_A = 10, IDC_B = 11, IDC_LIST = 12, IDC_COMBO = 13, IDC_LABEL = 14, IDC_TRACK = 15 };

// Ends with nullptr in place of a count. The order matters: the combo tests expect "1/4" at index
// 2 and "All" at index 4, and rely on "1/3" being absent.
const char* const kListItems[] = {"1/1", "1/2", "1/4", "1/8", "All", nullptr};
// Both "10" and "100" begin with "1", so writing "1" shows that the first match wins.
const char* const kComboItems[] = {"10", "20", "50", "100", nullptr};

// The controls reach x = 140 and y = 100 of a 150 by 110 dialog. The strip left free below and to
// the right is where windowMenuFromRightClickAndAltSpace clicks, so a control added there would
// break that test.
const DialogItemTemplate kItems[] = {
    {IDC_TRACK, ControlKind::Trackbar, "", 4, 4, 100, 14, WS_TABSTOP},
    {IDC_LABEL, ControlKind::StaticText, "label", 4, 20, 40, 10, SS_CENTER},
    {IDC_A, ControlKind::Edit, "", 4, 34, 40, 14, WS_TABSTOP},
    {IDC_B, ControlKind::Edit, "", 50, 34, 40, 14, WS_TABSTOP},
    {IDC_LIST, ControlKind::ComboBox, "", 4, 52, 40, 40, CBS_DROPDOWNLIST | WS_TABSTOP, kListItems},
    {IDC_COMBO, ControlKind::ComboBox, "", 50, 52, 40, 40, WS_TABSTOP, kComboItems},
    {IDOK, ControlKind::PushButton, "OK", 100, 70, 40, 14, WS_TABSTOP},
    {IDCANCEL, ControlKind::PushButton, "Cancel", 100, 86, 40, 14, WS_TABSTOP},
};
// The closing 8 is the number of entries in kItems and must change with it.
const DialogTemplate kTemplate = {1, "Test", "ＭＳ Ｐゴシック", 9, 150, 110, true, kItems, 8};

// The dialog under test: its handlers just record what reaches them, and its public members stand
// on the other side of UpdateData from the controls. The tests set one side, call the kit and
// compare the other.
class CTestDlg : public CDialog {
public:
    CTestDlg() : CDialog(kTemplate)
    {
        MapNotify(Notify::EditChange, IDC_A, &CTestDlg::OnChangeA);
        // OnOkCommand counts and does nothing else, so the tests can tell the OK command from a
        // dialog that was closed.
        MapNotify(Notify::Clicked, IDOK, &CTestDlg::OnOkCommand);
        MapMessage(WM_USER + 5, &CTestDlg::OnPosted);
    }
    int m_nSlider = 0;
    std::string m_strLabel;
    // 33 and 44 lie inside their ranges and no test types them into a box, so finding them after a
    // failed read proves that the member was left alone.
    int m_nA = 33;
    int m_nB = 44;
    std::string m_strList;
    std::string m_strCombo;
    int m_nChanges = 0;
    int m_nOkCommands = 0;
    std::vector<WPARAM> m_posted;
    std::vector<unsigned> m_sysCommands;

    // The order of the steps is part of what is tested: a failure ends the exchange, so members
    // above it are already read and those below keep their values. Each range check is given a
    // value but no control id, so it has to follow its own DDX_Text directly; the tests expect the
    // focus in that box.
    void DoDataExchange(CDataExchange* pDX) override
    {
        DDX_Slider(pDX, IDC_TRACK, m_nSlider);
        DDX_Text(pDX, IDC_LABEL, m_strLabel);
        DDX_Text(pDX, IDC_A, m_nA);
        DDV_MinMaxInt(pDX, m_nA, 0, 100);
        DDX_Text(pDX, IDC_B, m_nB);
        DDV_MinMaxInt(pDX, m_nB, -180, 180);
        DDX_CBString(pDX, IDC_LIST, m_strList);
        DDX_CBString(pDX, IDC_COMBO, m_strCombo);
    }
    void OnChangeA() { ++m_nChanges; }
    void OnOkCommand() { ++m_nOkCommands; }
    LRESULT OnPosted(WPARAM w, LPARAM) { m_posted.push_back(w); return 0; }
    // Noted first, then passed on: the base class must still see SC_CLOSE, since a test expects it
    // to end in IDCANCEL.
    void OnSysCommand(unsigned nId, LPARAM l) override
    {
        m_sysCommands.push_back(nId);
        CDialog::OnSysCommand(nId, l);
    }
    QLineEdit* Edit(int nId) { return GetDlgItemAs<QLineEdit>(nId); }
};

// Adds to its window menu while it initialises, as a main window adds its About item.
class CMenuDlg : public CTestDlg {
public:
    int m_nInits = 0;

protected:
    // Runs once for each Create, so the two items are appended again for each window. Were the
    // menu carried over from a destroyed window, they would appear twice.
    bool OnInitDialog() override
    {
        ++m_nInits;
        GetSystemMenu()->AppendMenu(MF_SEPARATOR);
        GetSystemMenu()->AppendMenu(MF_STRING, 0x10, "About(&A)...");
        return CTestDlg::OnInitDialog();
    }
};

// Notes its timers' calls; timer 2 kills itself at its second call.
class CTimerDlg : public CTestDlg {
public:
    std::vector<unsigned> m_calls;

protected:
    void OnTimer(unsigned nIdEvent) override
    {
        // Recorded before counting, so the count includes the present call: the second 2 in the
        // list is the one that kills the timer, from within its own handler.
        m_calls.push_back(nIdEvent);
        if (nIdEvent == 2 && std::count(m_calls.begin(), m_calls.end(), 2u) == 2)
            KillTimer(2);
    }
};

// Filled by the answerer that init() installs, and emptied before each test and each data row, so
// a size of 1 means one box in that row.
std::vector<MessageBoxRequest> g_boxes;

// Once the window menu has opened: notes its texts ("-" for a separator), picks its last item.
void PickLastMenuItemSoon(QStringList* pTexts)
{
    // To be called before the menu is opened, as the timer has to fire while it is up; pTexts must
    // live until then. Without an open menu nothing is noted or picked, and the caller's
    // comparison fails. trigger() does not close a popup, hence the separate close().
    QTimer::singleShot(100, [pTexts] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pMenu)
            return;
        for (QAction* pAction : pMenu->actions())
            *pTexts << (pAction->isSeparator() ? QStringLiteral("-") : pAction->text());
        pMenu->actions().last()->trigger();
        pMenu->close();
    });
}

}  // namespace

// Qt Test runs the private slots in order of declaration, with init() and cleanup() around each
// one and around each data row. A slot ending in _data supplies the rows for the slot of the same
// name.
class PlatformTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        g_boxes.clear();
        // Answers at once in place of a real box, so a failed exchange does not stop the run in a
        // modal loop. Tests that need real dialogs take the answerer out again with an empty one.
        SetMessageBoxAnswerer([](const MessageBoxRequest& r) {
            g_boxes.push_back(r);
            return IDOK;
        });
    }
    void cleanup() { SetMessageBoxAnswerer({}); }

    void leadingIntegers_data();
    void leadingIntegers();
    void exchangeReadsIntegers_data();
    void exchangeReadsIntegers();
    void failedExchangeStopsAndLeavesLaterMembers();
    void writingHoldsNotificationsAndLeavesUnchangedText();
    void comboWritingMatchesPrefixes_data();
    void comboWritingMatchesPrefixes();
    void postedMessagesEachReachTheHandler();
    void keysAndCloseBoxGiveCommands();
    void timersRepeatUntilKilledAndSettingAgainRestarts();
    void windowMenuFromRightClickAndAltSpace();
    void windowMenuShowsCheckMarks();
    void secondCreateIsANewWindow();
    void fileDialogFiltersShowLabelsAndMatchAsWindowsDoes();
    void yesNoBoxWaitsForAnAnswer();
    void profileIntegersAndTexts();
    void unreadableProfileValuesGiveDefaults();
    void applicationNameIsTheExecutableBaseName();
};

void PlatformTest::leadingIntegers_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("found");
    // Not compared where found is false; the zeros in those rows are fillers.
    QTest::addColumn<int>("value");
    QTest::newRow("plain") << QByteArray("42") << true << 42;
    QTest::newRow("every blank, then trailing text") << QByteArray(" \t\n\v\f\r-7x") << true << -7;
    QTest::newRow("plus zero") << QByteArray("+0") << true << 0;
    // 72 characters, well past the 63 that a dialog's edit box has read from it: that limit
    // belongs to the exchange, not to ReadLeadingInt.
    QTest::newRow("no length limit") << QByteArray(70, ' ') + "12" << true << 12;
    QTest::newRow("int maximum") << QByteArray("2147483647") << true << INT_MAX;
    // One above INT_MAX: the result stays at the limit instead of wrapping to a negative number,
    // and still counts as found.
    QTest::newRow("above saturates") << QByteArray("2147483648") << true << INT_MAX;
    QTest::newRow("int minimum") << QByteArray("-2147483648") << true << INT_MIN;
    QTest::newRow("far below saturates") << QByteArray("-99999999999999999999999") << true << INT_MIN;
    QTest::newRow("empty") << QByteArray("") << false << 0;
    QTest::newRow("sign only") << QByteArray("-") << false << 0;
    QTest::newRow("two signs") << QByteArray("+-1") << false << 0;
    QTest::newRow("blank after sign") << QByteArray("- 5") << false << 0;
    // Each full-width digit is three UTF-8 bytes, none of them an ASCII digit, so no number begins
    // here.
    QTest::newRow("full-width digits") << QByteArray("\xef\xbc\x91\xef\xbc\x92") << false << 0;
    // The literal is split because "\05" would be a single octal escape, and the size is given
    // because the text would otherwise end at the NUL. A NUL is not a blank to be skipped.
    QTest::newRow("nul before digits") << QByteArray("\0" "5", 2) << false << 0;
}

void PlatformTest::leadingIntegers()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, found);
    QFETCH(int, value);
    // Built from pointer and size so that an embedded NUL is passed on instead of ending the text.
    const std::optional<int> nRead = ReadLeadingInt(std::string_view(text.constData(), size_t(text.size())));
    QCOMPARE(nRead.has_value(), found);
    if (found)
        QCOMPARE(*nRead, value);
}

void PlatformTest::exchangeReadsIntegers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");  // the member afterwards
    // Empty where the read must succeed; otherwise the exact text of the one box expected.
    QTest::addColumn<QString>("message");
    // The window kit's own language is the program's; a translation gives the English words.
    const QString strInteger = QStringLiteral("整数を入力してください。");
    // The numbers repeat the limits given for m_nA in DoDataExchange; the two change together.
    const QString strRange = QStringLiteral("0 から 100 までの整数を入力してください。");
    QTest::newRow("plain") << "42" << 42 << "";
    QTest::newRow("leading blanks") << " \t 7" << 7 << "";
    QTest::newRow("plus sign") << "+5" << 5 << "";
    QTest::newRow("minus zero") << "-0" << 0 << "";
    QTest::newRow("trailing ignored") << "12abc" << 12 << "";
    QTest::newRow("limits") << "100" << 100 << "";
    QTest::newRow("empty") << "" << 33 << strInteger;
    QTest::newRow("sign only") << "-" << 33 << strInteger;
    QTest::newRow("letters") << "abc" << 33 << strInteger;
    QTest::newRow("blank then sign") << " - 5" << 33 << strInteger;
    // 101 is a readable integer, yet the member must still hold 33 afterwards: a value that fails
    // its range check does not stay in the member.
    QTest::newRow("above range") << "101" << 33 << strRange;
    QTest::newRow("below range") << "-1" << 33 << strRange;
    // Saturation keeps this a number, though too large a one, so the range message is due and not
    // the one asking for an integer.
    QTest::newRow("too large for an int") << "99999999999" << 33 << strRange;
    // The text is cut at 63 characters: 62 blanks and the 7 just fit. In the next row the 7 is the
    // 64th character, so what is read is all blanks and holds no integer.
    QTest::newRow("63 characters read") << QString(62, u' ') + "7" << 7 << "";
    QTest::newRow("64th character not read") << QString(63, u' ') + "7" << 33 << strInteger;
}

void PlatformTest::exchangeReadsIntegers()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(QString, message);
    CTestDlg dlg;
    dlg.Create();
    dlg.show();
    // Set after Create, which has already written the member's 33 into the box.
    dlg.Edit(IDC_A)->setText(text);
    const bool bOk = dlg.UpdateData(true);
    QCOMPARE(bOk, message.isEmpty());
    QCOMPARE(dlg.m_nA, expected);
    if (message.isEmpty()) {
        QVERIFY(g_boxes.empty());
        return;
    }
    QCOMPARE(g_boxes.size(), size_t(1));
    QCOMPARE(QString::fromStdString(g_boxes[0].strText), message);
    QCOMPARE(g_boxes[0].strCaption, AfxGetAppName());
    // The type also carries the button bits; the mask leaves the icon alone to be compared.
    QCOMPARE(g_boxes[0].nType & MB_ICONMASK, MB_ICONWARNING);
    QCOMPARE(dlg.focusWidget(), dlg.Edit(IDC_A));
    // The whole text is selected along with the focus, so that typing replaces the rejected entry.
    QCOMPARE(dlg.Edit(IDC_A)->selectedText(), text);
}

void PlatformTest::failedExchangeStopsAndLeavesLaterMembers()
{
    CTestDlg dlg;
    dlg.Create();
    dlg.GetDlgItemAs<QSlider>(IDC_TRACK)->setValue(77);
    dlg.Edit(IDC_A)->setText(QStringLiteral("x"));
    dlg.Edit(IDC_B)->setText(QStringLiteral("5"));
    dlg.GetDlgItemAs<QComboBox>(IDC_LIST)->setCurrentIndex(3);
    QVERIFY(!dlg.UpdateData(true));
    // Values read before the failure are kept; the exchange does not roll them back.
    QCOMPARE(dlg.m_nSlider, 77);  // an earlier step is already read
    QCOMPARE(dlg.m_nB, 44);
    QCOMPARE(dlg.m_strList, std::string());

    // The second box fails its range after the first was read.
    dlg.Edit(IDC_A)->setText(QStringLiteral("9"));
    // One below the lower limit of -180.
    dlg.Edit(IDC_B)->setText(QStringLiteral("-181"));
    QVERIFY(!dlg.UpdateData(true));
    QCOMPARE(dlg.m_nA, 9);
    QCOMPARE(dlg.m_nB, 44);
    // back(), because the first failure above has already left a box in the list.
    QCOMPARE(QString::fromStdString(g_boxes.back().strText),
             QStringLiteral("-180 から 180 までの整数を入力してください。"));
    QCOMPARE(dlg.focusWidget(), dlg.Edit(IDC_B));
}

void PlatformTest::writingHoldsNotificationsAndLeavesUnchangedText()
{
    CTestDlg dlg;
    dlg.Create();
    dlg.Edit(IDC_A)->setText(QStringLiteral("1"));  // outside any exchange: notifies
    QCOMPARE(dlg.m_nChanges, 1);
    dlg.m_nA = 42;
    dlg.UpdateData(false);
    QCOMPARE(dlg.Edit(IDC_A)->text(), QStringLiteral("42"));
    // Still 1 although the text went from "1" to "42": a change made by an exchange must not reach
    // the handler.
    QCOMPARE(dlg.m_nChanges, 1);

    // QLineEdit::setText moves the cursor to the end, which would be 2 here. Finding it still at 1
    // shows that writing an equal text leaves the box untouched.
    dlg.Edit(IDC_A)->setCursorPosition(1);
    dlg.m_nSlider = 500;
    dlg.UpdateData(false);
    QCOMPARE(dlg.Edit(IDC_A)->cursorPosition(), 1);
    QCOMPARE(dlg.GetDlgItemAs<QSlider>(IDC_TRACK)->value(), 100);  // clamped to the range
}

void PlatformTest::comboWritingMatchesPrefixes_data()
{
    QTest::addColumn<int>("combo");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("shown");
    QTest::newRow("list exact") << int(IDC_LIST) << "1/4" << 2 << "1/4";
    // An empty text is a prefix of each item, so the first one is taken.
    QTest::newRow("list empty picks the first") << int(IDC_LIST) << "" << 0 << "1/1";
    QTest::newRow("list case ignored") << int(IDC_LIST) << "al" << 4 << "All";
    QTest::newRow("list no match") << int(IDC_LIST) << "1/3" << -1 << "";
    QTest::newRow("editable prefix") << int(IDC_COMBO) << "5" << 2 << "50";
    QTest::newRow("editable first prefix") << int(IDC_COMBO) << "1" << 0 << "10";
    // An editable box keeps the text itself when no item matches, while the list box two kinds of
    // rows above shows nothing.
    QTest::newRow("editable no match") << int(IDC_COMBO) << "75" << -1 << "75";
}

void PlatformTest::comboWritingMatchesPrefixes()
{
    QFETCH(int, combo);
    QFETCH(QString, value);
    QFETCH(int, index);
    QFETCH(QString, shown);
    CTestDlg dlg;
    dlg.Create();
    // No row expects index 1, so the index found afterwards must come from the write.
    dlg.GetDlgItemAs<QComboBox>(combo)->setCurrentIndex(1);
    (combo == IDC_LIST ? dlg.m_strList : dlg.m_strCombo) = value.toStdString();
    dlg.UpdateData(false);
    QCOMPARE(dlg.GetDlgItemAs<QComboBox>(combo)->currentIndex(), index);
    // Reads the control back into the member, which replaces a prefix by the full item: "5" goes
    // in and "50" comes out. The integer boxes hold 33 and 44, so their checks pass.
    QVERIFY(dlg.UpdateData(true));
    QCOMPARE(QString::fromStdString(combo == IDC_LIST ? dlg.m_strList : dlg.m_strCombo), shown);
}

void PlatformTest::postedMessagesEachReachTheHandler()
{
    CTestDlg dlg;
    dlg.Create();
    // One message number three times with different parameters: posts must not be merged, and must
    // keep their order.
    for (WPARAM w = 1; w <= 3; ++w)
        dlg.PostMessage(WM_USER + 5, w, 0);
    QVERIFY(dlg.m_posted.empty());  // not before the event loop runs
    QCoreApplication::processEvents();
    QCOMPARE(dlg.m_posted, (std::vector<WPARAM>{1, 2, 3}));
    // Delivered at once when asked, still in order and still once each.
    dlg.PostMessage(WM_USER + 5, 4, 0);
    dlg.PostMessage(WM_USER + 5, 5, 0);
    dlg.DeliverPostedMessages();
    QCOMPARE(dlg.m_posted, (std::vector<WPARAM>{1, 2, 3, 4, 5}));
    // Whatever the two posts had queued in the event loop runs now, and must not deliver 4 and 5 a
    // second time.
    QCoreApplication::processEvents();
    QCOMPARE(dlg.m_posted.size(), size_t(5));
}

void PlatformTest::timersRepeatUntilKilledAndSettingAgainRestarts()
{
    CTimerDlg dlg;
    dlg.Create();
    dlg.SetTimer(1, 1000);
    dlg.SetTimer(2, 20);
    QTest::qWait(600);
    // Timer 2 is due about every 20 ms, so in 600 ms it would have come many times had the kill
    // not worked.
    QCOMPARE(std::count(dlg.m_calls.begin(), dlg.m_calls.end(), 2u), 2);  // killed by its handler
    QVERIFY(std::find(dlg.m_calls.begin(), dlg.m_calls.end(), 1u) == dlg.m_calls.end());
    // About 600 ms of the first wait are gone. Without a restart the timer would come 400 ms into
    // the next wait; restarted, it is due some 400 ms after that wait ends.
    dlg.SetTimer(1, 1000);  // the wait starts anew: nothing at the first 1000 ms
    QTest::qWait(600);
    QVERIFY(std::find(dlg.m_calls.begin(), dlg.m_calls.end(), 1u) == dlg.m_calls.end());
    QTRY_VERIFY_WITH_TIMEOUT(std::find(dlg.m_calls.begin(), dlg.m_calls.end(), 1u) != dlg.m_calls.end(), 3000);
    dlg.KillTimer(1);
    const size_t nCalls = dlg.m_calls.size();
    // Longer than the interval of 1000 ms, so a timer still alive would show up in the count.
    QTest::qWait(1200);
    QCOMPARE(dlg.m_calls.size(), nCalls);
    dlg.DestroyWindow();
}

void PlatformTest::keysAndCloseBoxGiveCommands()
{
    CTestDlg dlg;
    dlg.Create();
    dlg.show();
    // Enter in an edit box is the OK command; on a push button it presses that button.
    dlg.Edit(IDC_A)->setFocus();
    QTest::keyClick(dlg.Edit(IDC_A), Qt::Key_Return);
    QCOMPARE(dlg.m_nOkCommands, 1);
    auto* pCancel = dlg.GetDlgItem(IDCANCEL);
    pCancel->setFocus();
    QTest::keyClick(pCancel, Qt::Key_Return);
    // Unchanged, since Return on the focused Cancel button must not also give the OK command.
    QCOMPARE(dlg.m_nOkCommands, 1);
    QCOMPARE(dlg.ModalResult(), IDCANCEL);
    QVERIFY(dlg.isHidden());

    CTestDlg dlg2;
    dlg2.Create();
    dlg2.show();
    QTest::keyClick(dlg2.Edit(IDC_B), Qt::Key_Escape);
    QCOMPARE(dlg2.ModalResult(), IDCANCEL);

    CTestDlg dlg3;
    dlg3.Create();
    dlg3.show();
    dlg3.close();
    QCOMPARE(dlg3.ModalResult(), IDCANCEL);
    QVERIFY(dlg3.isHidden());
}

void PlatformTest::windowMenuFromRightClickAndAltSpace()
{
    CTestDlg dlg;
    dlg.Create();
    dlg.GetSystemMenu()->AppendMenu(MF_SEPARATOR);
    dlg.GetSystemMenu()->AppendMenu(MF_STRING, 0x10, "About(&A)...");
    dlg.show();
    // The click below goes to windowHandle(), so the native window has to be there first.
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    QStringList texts;
    PickLastMenuItemSoon(&texts);
    // A right click on free space (below the last control).
    const QPoint free(dlg.width() - 4, dlg.height() - 4);
    // Sent to the QWindow and not the widget: Qt makes the context menu event while handling a
    // window's mouse input, a step that QTest's widget clicks bypass.
    QTest::mouseClick(dlg.windowHandle(), Qt::RightButton, {}, free);
    QTRY_COMPARE(dlg.m_sysCommands.size(), size_t(1));
    QCOMPARE(texts, (QStringList{QStringLiteral("閉じる(&C)"), QStringLiteral("-"), QStringLiteral("About(&A)...")}));
    QCOMPARE(dlg.m_sysCommands[0], 0x10u);

    // Alt+Space, then Close: the cancel command.
    QTimer::singleShot(100, [] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            pMenu->actions().first()->trigger();
            pMenu->close();
        }
    });
    QTest::keyClick(&dlg, Qt::Key_Space, Qt::AltModifier);
    QTRY_COMPARE(dlg.m_sysCommands.size(), size_t(2));
    // The second entry; the first is the 0x10 from the right click.
    QCOMPARE(dlg.m_sysCommands[1], SC_CLOSE);
    QCOMPARE(dlg.ModalResult(), IDCANCEL);
}

void PlatformTest::windowMenuShowsCheckMarks()
{
    CTestDlg dlg;
    dlg.Create();
    CMenu* pMenu = dlg.GetSystemMenu();
    pMenu->AppendMenu(MF_STRING, 0x20, "Plain");
    pMenu->AppendMenu(MF_STRING | MF_CHECKED, 0x30, "Marked");
    // CheckMenuItem returns the state before the call. Item 0x30 starts marked, so clearing it
    // returns MF_CHECKED, marking it returns MF_UNCHECKED, and marking it again returns
    // MF_CHECKED. An id not in the menu gives -1.
    QCOMPARE(pMenu->CheckMenuItem(0x20, MF_CHECKED), int(MF_UNCHECKED));
    QCOMPARE(pMenu->CheckMenuItem(0x30, MF_UNCHECKED), int(MF_CHECKED));
    QCOMPARE(pMenu->CheckMenuItem(0x30, MF_CHECKED), int(MF_UNCHECKED));
    QCOMPARE(pMenu->CheckMenuItem(0x30, MF_CHECKED), int(MF_CHECKED));
    QCOMPARE(pMenu->CheckMenuItem(0x40, MF_CHECKED), -1);
    pMenu->CheckMenuItem(0x20, MF_UNCHECKED);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    // Shown: the close item and "Plain" without a mark, "Marked" with one.
    QList<bool> checkable, checked;
    QTimer::singleShot(100, [&] {
        auto* pPopup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!pPopup)
            return;
        for (QAction* pAction : pPopup->actions()) {
            checkable << pAction->isCheckable();
            checked << pAction->isChecked();
        }
        pPopup->actions().last()->trigger();
        pPopup->close();
    });
    // The lists are compared right after this call, so it must last until the menu closes. That is
    // why the timer that closes it is started beforehand.
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QCOMPARE(checkable, (QList<bool>{false, false, true}));
    QCOMPARE(checked, (QList<bool>{false, false, true}));
    QCOMPARE(dlg.m_sysCommands, (std::vector<unsigned>{0x30}));
}

void PlatformTest::secondCreateIsANewWindow()
{
    CMenuDlg dlg;
    dlg.Create();
    dlg.DestroyWindow();
    dlg.Create();
    QCOMPARE(dlg.m_nInits, 2);
    QCOMPARE(dlg.Edit(IDC_A)->text(), QStringLiteral("33"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));

    // Alt+Space still opens the menu, which holds the items of the second window only.
    QStringList texts;
    PickLastMenuItemSoon(&texts);
    QTest::keyClick(&dlg, Qt::Key_Space, Qt::AltModifier);
    QTRY_COMPARE(dlg.m_sysCommands.size(), size_t(1));
    // Compared as a whole list: items left from the first window would make it five entries
    // instead of three.
    QCOMPARE(texts, (QStringList{QStringLiteral("閉じる(&C)"), QStringLiteral("-"), QStringLiteral("About(&A)...")}));
    QCOMPARE(dlg.m_sysCommands[0], 0x10u);
}

void PlatformTest::fileDialogFiltersShowLabelsAndMatchAsWindowsDoes()
{
    QTemporaryDir dir;
    // Two names match *.jpg if letter case is ignored, and "nodot" matches *.* only under the
    // Windows rule that the pattern means every file. Hence the counts of 2 and 4 below.
    for (const char* pszName : {"a.jpg", "B.JPG", "nodot", "c.txt"}) {
        QFile file(dir.filePath(QString::fromUtf8(pszName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    const QString strOldCurrent = QDir::currentPath();
    QDir::setCurrent(dir.path());
    SetMessageBoxAnswerer({});
    QStringList landedOn;
    const FileDialogRequest request{nullptr, true, "jpg", "*.jpg", {{"JPG(*.jpg)", "*.jpg"}, {"全て(*.*)", "*.*"}},
                                    OFN_FILEMUSTEXIST,
                                    [&](const std::string& strPath) { landedOn << QString::fromStdString(strPath); }};
    QStringList shown, typedPart, typedWhole;
    // -1 tells a callback that never ran from a folder that was listed as empty.
    int nFirst = -1, nSecond = -1;
    QTimer::singleShot(0, [&] {
        auto* pDlg = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!pDlg)
            return;
        auto* pCombo = pDlg->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* pView = pDlg->findChild<QListView*>(QStringLiteral("listView"));
        // Qt's file model fills in the background, so the count is polled with a time limit before
        // it is noted.
        auto files = [pView] { return pView->model()->rowCount(pView->rootIndex()); };
        for (int i = 0; i < pCombo->count(); ++i)
            shown << pCombo->itemText(i);
        (void)QTest::qWaitFor([&] { return files() == 2; }, 5000);
        // Results are noted here and compared after the dialog has ended, because a failing
        // QCOMPARE would return from this lambda alone and leave the dialog open.
        nFirst = files();
        // Landing on a file tells its full path before anything is chosen.
        pView->setCurrentIndex(pView->model()->index(0, 0, pView->rootIndex()));
        pCombo->setFocus();
        QTest::keyClick(pCombo, Qt::Key_Down);  // the next entry, as a person picks it
        (void)QTest::qWaitFor([&] { return files() == 4; }, 5000);
        nSecond = files();
        // A name typed in full lands on its file before Return, a part of one does not.
        const qsizetype nLanded = landedOn.size();
        // The file picked in the list has already been reported; mid(nLanded) leaves just what
        // typing adds.
        auto* pName = pDlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        pName->setFocus();
        pName->clear();
        QTest::keyClicks(pName, QStringLiteral("c.tx"));
        typedPart = landedOn.mid(nLanded);
        QTest::keyClicks(pName, QStringLiteral("t"));
        typedWhole = landedOn.mid(nLanded);
        // Ends the modal loop as a cancel, which is why ShowFileDialog must return nothing below.
        pDlg->reject();
    });
    QVERIFY(!ShowFileDialog(request));
    QDir::setCurrent(strOldCurrent);
    QCOMPARE(shown, (QStringList{QStringLiteral("JPG(*.jpg)"), QStringLiteral("全て(*.*)")}));
    QCOMPARE(nFirst, 2);   // letter case aside
    // Either picture may be listed first, so the test asks for an absolute path and the ending but
    // not for a certain name.
    QVERIFY2(!landedOn.isEmpty() && QFileInfo(landedOn.front()).isAbsolute() &&
                 QFileInfo(landedOn.front()).fileName().toLower().endsWith(QStringLiteral(".jpg")),
             qPrintable(landedOn.join(u',')));
    QCOMPARE(nSecond, 4);  // a name without a dot as well
    QCOMPARE(typedPart, QStringList());
    QCOMPARE(typedWhole, QStringList{QDir(dir.path()).absoluteFilePath(QStringLiteral("c.txt"))});
}

void PlatformTest::yesNoBoxWaitsForAnAnswer()
{
    SetMessageBoxAnswerer({});
    bool bOpenAfterEscape = false, bOpenAfterClose = false;
    // Queued before the box exists, and run by the box's own event loop while ShowMessageBox
    // waits.
    QTimer::singleShot(0, [&] {
        auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        QTest::keyClick(pBox->focusWidget() ? pBox->focusWidget() : pBox, Qt::Key_Escape);
        bOpenAfterEscape = pBox->isVisible();
        pBox->close();
        bOpenAfterClose = pBox->isVisible();
        // The one step here that may end the box; Escape and close() choose neither Yes nor No, so
        // both must leave it open.
        pBox->button(QMessageBox::No)->click();
    });
    QCOMPARE(ShowMessageBox(nullptr, "q", "t", MB_YESNO), IDNO);
    QVERIFY(bOpenAfterEscape);
    QVERIFY(bOpenAfterClose);

    // A box with OK alone closes with Escape, as OK.
    QTimer::singleShot(0, [] {
        if (QWidget* pBox = QApplication::activeModalWidget())
            QTest::keyClick(pBox, Qt::Key_Escape);
    });
    QCOMPARE(ShowMessageBox(nullptr, "m", "t", MB_OK | MB_ICONERROR), IDOK);
}

// Where QSettings keeps its native file on Linux: the registry key names the folder and the
// application the file, as in Other/ProfileRead.conf. The base folder follows XDG_CONFIG_HOME,
// which main() sets.
static QString ConfPath(const QString& strKey, const QString& strApp)
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + strKey + "/" + strApp +
           ".conf";
}

void PlatformTest::profileIntegersAndTexts()
{
    CWinApp app;
    app.m_strAppName = "ProfileWrite";
    app.SetRegistryKey("鍵 テスト");
    QVERIFY(app.WriteProfileInt("Sec", "Hue", -180));
    QVERIFY(app.WriteProfileInt("Sec", "Min", INT_MIN));
    // A backslash is an escape and a bare comma a list separator in the settings file, so this
    // text comes back whole only if it is written quoted or escaped.
    QVERIFY(app.WriteProfileString("Sec", "Path", "D:\\写真, 2007"));
    QCOMPARE(app.GetProfileInt("Sec", "Hue", 0), -180);
    QCOMPARE(app.GetProfileString("Sec", "Path", ""), std::string("D:\\写真, 2007"));
    QCOMPARE(app.GetProfileInt("Sec", "Missing", 7), 7);
    QCOMPARE(app.GetProfileString("Other", "Missing", "def"), std::string("def"));

    // What a later process reads: the file itself.
    QFile file(ConfPath(QStringLiteral("鍵 テスト"), QStringLiteral("ProfileWrite")));
    // app is still alive at this point, so the writes must have reached the disk without waiting
    // for its destructor.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString strText = QString::fromUtf8(file.readAll());
    QVERIFY2(strText.contains(QStringLiteral("[Sec]")), qPrintable(strText));
    QVERIFY(strText.contains(QStringLiteral("Hue=-180")));
    QVERIFY(strText.contains(QStringLiteral("Min=-2147483648")));
}

void PlatformTest::unreadableProfileValuesGiveDefaults()
{
    // Written by another program before this process opens the file.
    const QString strPath = ConfPath(QStringLiteral("Other"), QStringLiteral("ProfileRead"));
    QDir().mkpath(QFileInfo(strPath).absolutePath());
    QFile file(strPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 4294967296 is 2 to the 32nd and would become 0 if cut to 32 bits; the default of 5 is
    // expected instead. The bare comma makes List a string list to QSettings, which is neither an
    // integer nor a text.
    file.write("[Sec]\nHue=-180\nMin=-2147483648\nBig=4294967296\nWord=abc\nList=a, b\nText=\xe5\x86\x99\xe7\x9c\x9f\n"
               "Number=12\n");
    // Puts the buffered bytes on disk before the profile is read.
    file.close();

    CWinApp app;
    app.m_strAppName = "ProfileRead";
    app.SetRegistryKey("Other");
    QCOMPARE(app.GetProfileInt("Sec", "Hue", 0), -180);
    QCOMPARE(app.GetProfileInt("Sec", "Min", 0), INT_MIN);
    QCOMPARE(app.GetProfileInt("Sec", "Big", 5), 5);
    QCOMPARE(app.GetProfileInt("Sec", "Word", 5), 5);
    QCOMPARE(app.GetProfileInt("Sec", "List", 5), 5);
    QCOMPARE(app.GetProfileString("Sec", "List", "d"), std::string("d"));
    QCOMPARE(app.GetProfileString("Sec", "Text", ""), std::string("写真"));
    QCOMPARE(app.GetProfileString("Sec", "Number", ""), std::string("12"));
}

void PlatformTest::applicationNameIsTheExecutableBaseName()
{
    CWinApp app;
    app.InitInstance();
    // Tied to the name of the test's executable: building it under another name makes this fail.
    QCOMPARE(app.m_strAppName, std::string("test_platform"));
    QCOMPARE(AfxGetAppName(), std::string("test_platform"));
}

int main(int argc, char** argv)
{
    // QSettings fixes its folders at first use: a private one for the whole run.
    QTemporaryDir configDir;
    // Set before anything touches QSettings, so the tests neither read nor change the user's own
    // settings. configDir is declared first and so outlives the application; its destructor
    // removes the folder.
    qputenv("XDG_CONFIG_HOME", configDir.path().toUtf8());
    QApplication app(argc, argv);
    AfxPrepareFonts();
    PlatformTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "platform_test.moc"
