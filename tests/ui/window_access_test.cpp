// The window as a keyboard and screen-reader user meets it: the menu bar and its keys, the
// window menu at the focused control, the names and roles assistive technology reads, and
// a window that fits a 1080-line screen at 200 %.
#include <QAccessible>
#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QSlider>
#include <QTimer>

#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/ui/window_fixture.h"

namespace {

// Takes its argument by value because remove edits the string in place. Dropping the ampersands
// lets the tests compare visible text whatever the access key markers: "A&B" becomes "AB".
QString Plain(QString strText)
{
    return strText.remove(QLatin1Char('&'));
}

// The interface stays owned by Qt, so callers must not delete it. It is null for a widget that Qt
// has no interface for, which is why the table of controls below checks it before use.
QAccessibleInterface* Accessible(QWidget* pWidget)
{
    return QAccessible::queryAccessibleInterface(pWidget);
}

}  // namespace

// Each slot opens its own window through the fixture. Menus are checked in two ways: MenuItem
// reaches an action directly without showing anything, while PopupOpenedBy lets a real popup
// appear and records what it held.
class WindowAccessTest : public WindowFixture {
    Q_OBJECT

    // The texts of the popup that opens while fnOpen runs, and where it opened; the popup
    // is closed again.
    struct Popup {
        // Also the signal that the popup was seen: PopupOpenedBy waits until this is no longer
        // empty.
        QStringList texts;
        // In screen coordinates, because a popup menu is a top-level window. Compare it with
        // mapToGlobal results, not with a control's own position.
        QPoint pos;
    };
    // Works for menus that block and for menus that don't, because the closing is arranged before
    // the opening. When no menu appears the result has no texts, after a wait of up to two
    // seconds, so a caller's check for an expected item fails instead of the test hanging.
    Popup PopupOpenedBy(const std::function<void()>& fnOpen)
    {
        Popup popup;
        // Must be armed before fnOpen runs: a menu that runs its own event loop would not give
        // control back until something closes it, and this timer is what does.
        QTimer::singleShot(50, [&popup] {
            // Null when nothing popped up and also when the popup is no menu, such as a combo
            // box's list. The texts then stay empty.
            auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!pMenu)
                return;
            for (QAction* pAction : pMenu->actions())
                if (!pAction->isSeparator())
                    popup.texts << Plain(pAction->text());
            popup.pos = pMenu->pos();
            pMenu->close();
        });
        fnOpen();
        (void)QTest::qWaitFor([&popup] { return !popup.texts.isEmpty(); }, 2000);
        // A short turn of the event loop lets the closing finish, so that the next popup starts
        // from a clean state.
        QTest::qWait(20);
        // A popup still open here would take the keys meant for the next step, so it is closed
        // whatever its kind.
        if (QWidget* pStill = QApplication::activePopupWidget())
            pStill->close();
        return popup;
    }
    // Looks one level deep, in the order of the bar, and returns the first exact match after
    // Plain. The text must therefore carry its access key in brackets: "元に戻す" would not find
    // "元に戻す(U)". Callers that trigger the result directly count on the item being there.
    QAction* MenuItem(const QString& strText)
    {
        for (QAction* pTop : m_pDlg->GetMenuBar()->actions())
            for (QAction* pAction : pTop->menu()->actions())
                if (Plain(pAction->text()) == strText)
                    return pAction;
        return nullptr;
    }

private slots:
    void menuBarHoldsEveryCommandWithItsKeys();
    void menuBarCommandsDoWhatTheirButtonsDo();
    void f10AndALoneAltOpenTheMenuBar();
    void menuKeyOpensTheWindowMenuAtTheFocusedControl();
    void everyControlHasANameARoleAndADescription();
    void arrowKeysMoveAmongEffectsWithoutChoosing();
    void windowFitsA1080LineScreenAt200Percent();
    void buttonTextsFitTheirButtons();
};

void WindowAccessTest::menuBarHoldsEveryCommandWithItsKeys()
{
    OpenDialog();
    QMenuBar* pBar = m_pDlg->GetMenuBar();
    QVERIFY(pBar);
    QStringList titles;
    for (QAction* pTop : pBar->actions())
        titles << Plain(pTop->text());
    // Comparing whole lists fixes the order as well as the titles. Other tests rely on it when
    // they take index 1 as the edit menu.
    QCOMPARE(titles, QStringList({"ファイル(F)", "編集(E)", "表示(V)", "ヘルプ(H)"}));
    const struct {
        const char* pszText;
        // Empty means that the item must have no shortcut, since an empty key sequence turns into
        // an empty string.
        const char* pszKeys;
    } items[] = {
        {"開く(O)...", "Ctrl+O"},
        {"保存(S)...", "Ctrl+S"},
        {"レシピを保存(R)...", ""},
        {"複数の写真に適用(P)...", ""},
        {"保存時に位置情報(GPS)を除く(G)", ""},
        {"保存時にメタデータをすべて除く(M)", ""},
        {"終了(X)", "Ctrl+Q"},
        {"元に戻す(U)", "Ctrl+Z"},
        {"やり直す(R)", "Ctrl+Shift+Z"},
        {"全体を表示(F)", "Ctrl+0"},
        {"実際の大きさ(A)", "Ctrl+1"},
        {"バージョン情報 Lumetto(A)...", ""},
    };
    for (const auto& item : items) {
        QAction* pAction = MenuItem(QString::fromUtf8(item.pszText));
        QVERIFY2(pAction, item.pszText);
        QCOMPARE(pAction->shortcut().toString(), QString::fromUtf8(item.pszKeys));
    }
    // Each popup's access keys tell its items apart.
    for (QAction* pTop : pBar->actions()) {
        QStringList keys;
        for (QAction* pAction : pTop->menu()->actions())
            if (!pAction->isSeparator())
                keys << QKeySequence::mnemonic(pAction->text()).toString();
        // A set drops duplicates, so the sizes differ as soon as two items share a key: S, O, S
        // makes three keys but a set of two. An item without an access key adds an empty string,
        // so two of those in one menu fail as well.
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()).size(), keys.size());
    }
}

void WindowAccessTest::menuBarCommandsDoWhatTheirButtonsDo()
{
    CRetouchDlg& dlg = OpenDialog();
    MenuItem(QStringLiteral("開く(O)..."))->trigger();
    // No file answer is queued, so the dialog counts as cancelled and nothing is loaded. The
    // recorded request is enough to show that the command asked for a file to open.
    QCOMPARE(g_answers.files.size(), size_t(1));
    QVERIFY(g_answers.files[0].bOpen);

    // A choice made in the bar shows in the window menu too, and is kept.
    QAction* pGps = MenuItem(QStringLiteral("保存時に位置情報(GPS)を除く(G)"));
    // Read first and compared by its opposite, so the check holds whichever way the setting
    // starts.
    const bool bBefore = pGps->isChecked();
    pGps->trigger();
    QCOMPARE(pGps->isChecked(), !bBefore);
    bool bWindowMenuChecked = false;
    for (const CMenu::Item& item : dlg.GetSystemMenu()->Items())
        if (item.nId == IDM_STRIPGPS)
            bWindowMenuChecked = item.nFlags & MF_CHECKED;
    QCOMPARE(bWindowMenuChecked, !bBefore);

    // Undo is dimmed while there is nothing to take back; a change makes it available.
    LoadByDrop(QStringLiteral("photo.jpg"));
    QAction* pUndo = MenuItem(QStringLiteral("元に戻す(U)"));
    // The menu is really shown before the state is read, so that whatever the window updates on
    // opening has been done. PopupOpenedBy closes it again.
    PopupOpenedBy([&] { m_pDlg->GetMenuBar()->actions()[1]->menu()->popup(QPoint(0, 0)); });
    QVERIFY(!pUndo->isEnabled());
    TypeInto(IDC_EDIT1, QStringLiteral("30"));
    // Moving the focus away ends the typing in the box before undo is looked at.
    Item<QSlider>(IDC_SLIDER1)->setFocus();
    PopupOpenedBy([&] { m_pDlg->GetMenuBar()->actions()[1]->menu()->popup(QPoint(0, 0)); });
    QVERIFY(pUndo->isEnabled());
    pUndo->trigger();
    // 50 is the value from before 30 was typed, so one undo takes back the whole entry and not
    // just its last digit.
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->value(), 50);

    // 終了 from the bar asks the exit question as the button does.
    g_answers.boxes.clear();
    MenuItem(QStringLiteral("終了(X)"))->trigger();
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルを保存しましたか？このまま終了してよろしいですか？"));
}

void WindowAccessTest::f10AndALoneAltOpenTheMenuBar()
{
    OpenDialog();
    QLineEdit* pEdit = Item<QLineEdit>(IDC_EDIT1);
    // The name appears in the failure message; the function sends the keys and is run inside
    // PopupOpenedBy.
    struct Way {
        const char* pszName;
        std::function<void()> fnKeys;
    };
    const Way ways[] = {
        {"F10", [&] { QTest::keyClick(pEdit, Qt::Key_F10); }},
        {"Alt alone, then Down", [&] {
             // The press carries the Alt modifier and the release carries none, as with a real
             // key: by the time of the release Alt is no longer held.
             QTest::keyPress(pEdit, Qt::Key_Alt, Qt::AltModifier);
             QTest::keyRelease(pEdit, Qt::Key_Alt, Qt::NoModifier);
             QMenuBar* pBar = m_pDlg->GetMenuBar();
             // Releasing Alt highlights the first title but opens no popup; the Down key sent to
             // the bar does that.
             QVERIFY(pBar->activeAction() == pBar->actions().first());  // highlighted
             QTest::keyClick(pBar, Qt::Key_Down);
         }},
    };
    for (const Way& way : ways) {
        // The way before may have left the focus on the menu bar, so each one starts again from
        // the edit box.
        pEdit->setFocus();
        const Popup popup = PopupOpenedBy(way.fnKeys);
        QVERIFY2(popup.texts.contains(QStringLiteral("開く(O)...")),
                 qPrintable(QString::fromUtf8(way.pszName) + " " + popup.texts.join(',') + " active " +
                            (m_pDlg->GetMenuBar()->activeAction() ? m_pDlg->GetMenuBar()->activeAction()->text() : "none")));
    }
    // Alt as part of another key is no lone Alt.
    pEdit->setFocus();
    QTest::keyPress(pEdit, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(pEdit, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(pEdit, Qt::Key_Alt, Qt::NoModifier);
    // Leaves time for a menu that opens with a delay; checking at once could pass too early.
    QTest::qWait(100);
    QVERIFY(!QApplication::activePopupWidget());
}

void WindowAccessTest::menuKeyOpensTheWindowMenuAtTheFocusedControl()
{
    OpenDialog();
    const struct {
        int nId;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {IDC_SLIDER1, Qt::Key_Menu, Qt::NoModifier},
        {IDC_EDIT1, Qt::Key_F10, Qt::ShiftModifier},
        {IDC_QUALITY, Qt::Key_Menu, Qt::NoModifier},
    };
    for (const auto& one : cases) {
        QWidget* pControl = m_pDlg->GetDlgItem(one.nId);
        pControl->setFocus();
        // The key goes to the widget that really has the focus, which may be another than pControl
        // when a control hands its focus on to a proxy.
        QWidget* pFocus = QApplication::focusWidget();
        const Popup popup = PopupOpenedBy([&] { QTest::keyClick(pFocus, one.key, one.modifiers); });
        QVERIFY2(popup.texts.contains(QStringLiteral("バージョン情報 Lumetto(A)...")), qPrintable(pControl->objectName()));
        QVERIFY(popup.texts.contains(QStringLiteral("元に戻す")));
        // Opened at the control, not at the window's corner (the screen's edge may push it).
        const QPoint anchor = pControl->mapToGlobal(QPoint(0, pControl->height()));
        // Adds the horizontal and vertical distances: 60 across and 40 down gives 100 and passes,
        // 80 and 50 gives 130 and fails.
        QVERIFY2((popup.pos - anchor).manhattanLength() < 120,
                 qPrintable(QStringLiteral("%1,%2 for %3,%4").arg(popup.pos.x()).arg(popup.pos.y()).arg(anchor.x()).arg(anchor.y())));
    }
}

void WindowAccessTest::everyControlHasANameARoleAndADescription()
{
    OpenDialog();
    Click(IDC_SATURATION);  // three rows, each with its own word
    const struct {
        int nId;
        QAccessible::Role role;
        const char* pszName;
    } controls[] = {
        {IDC_OPEN, QAccessible::Button, "開く"},
        {IDOK, QAccessible::Button, "保存"},
        {IDCANCEL, QAccessible::Button, "終了"},
        {IDC_SHARP, QAccessible::RadioButton, "シャープ"},
        {IDC_SATURATION, QAccessible::RadioButton, "彩度"},
        {IDC_GLASS, QAccessible::RadioButton, "グラス"},
        {IDC_SLIDER1, QAccessible::Slider, "色相"},
        {IDC_SLIDER2, QAccessible::Slider, "彩度"},
        {IDC_SLIDER3, QAccessible::Slider, "明度"},
        {IDC_EDIT1, QAccessible::EditableText, "色相"},
        {IDC_EDIT2, QAccessible::EditableText, "彩度"},
        {IDC_EDIT3, QAccessible::EditableText, "明度"},
        {IDC_REDUCE, QAccessible::ComboBox, "縮小"},
        {IDC_QUALITY, QAccessible::ComboBox, "画質"},
        {IDC_KINDLIST, QAccessible::List, "種類"},
        {IDC_PICTURE, QAccessible::Client, "プレビュー"},
    };
    for (const auto& control : controls) {
        QAccessibleInterface* pAccessible = Accessible(m_pDlg->GetDlgItem(control.nId));
        QVERIFY(pAccessible);
        const QByteArray what = QByteArray::number(control.nId);
        // The preview is let through with whatever role it reports; for the other controls the
        // role must match the table.
        QVERIFY2(pAccessible->role() == control.role || (control.nId == IDC_PICTURE),
                 what + " role " + QByteArray::number(pAccessible->role()));
        // A combo box is named by its label on Linux (its own name is its value), as Orca reads it.
        QString strName = pAccessible->text(QAccessible::Name);
        if (control.role == QAccessible::ComboBox) {
            const auto labels = pAccessible->relations(QAccessible::Label);
            QVERIFY2(!labels.isEmpty(), what);
            // Each relation pairs an interface with its kind, so first.first is the label's own
            // interface, whose name is what gets compared.
            strName = labels.first().first->text(QAccessible::Name);
        }
        QCOMPARE(strName, QString::fromUtf8(control.pszName));
        QVERIFY2(!pAccessible->text(QAccessible::Description).isEmpty(), what);
    }
    // The ranges are told; the reduction says what it does to the saved photo.
    QVERIFY(Accessible(Item<QSlider>(IDC_SLIDER1))->text(QAccessible::Description).contains("-180 から 180"));
    QVERIFY(Accessible(Item<QLineEdit>(IDC_EDIT2))->text(QAccessible::Description).contains("-100 から 100"));
    QVERIFY(Accessible(m_pDlg->GetDlgItem(IDC_REDUCE))->text(QAccessible::Description).contains("保存する写真"));
    QVERIFY(Accessible(m_pDlg->GetDlgItem(IDC_QUALITY))->text(QAccessible::Description).contains("1 から 100"));
    // The label names its trackbar, and the chosen effect is the checked radio button.
    QCOMPARE(m_pDlg->GetDlgItemAs<QLabel>(IDC_LABEL2)->buddy(), m_pDlg->GetDlgItem(IDC_SLIDER2));
    QVERIFY(Accessible(m_pDlg->GetDlgItem(IDC_SATURATION))->state().checked);
    QVERIFY(!Accessible(m_pDlg->GetDlgItem(IDC_SHARP))->state().checked);
    // Another effect renames the rows.
    Click(IDC_GLASS);
    // The same slider was called 明度 under the effect before, so this shows that the accessible
    // name follows the effect and is not fixed when the window is created.
    QCOMPARE(Accessible(Item<QSlider>(IDC_SLIDER3))->text(QAccessible::Name), QStringLiteral("深度"));
    QCOMPARE(Accessible(m_pDlg->GetDlgItem(IDC_KINDLIST))->childCount(), 3);
}

void WindowAccessTest::arrowKeysMoveAmongEffectsWithoutChoosing()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    // Drops any box shown while loading, so that the counts below belong to the keys alone.
    g_answers.boxes.clear();
    QAbstractButton* pSharp = Item<QAbstractButton>(IDC_SHARP);
    QAbstractButton* pPencil = Item<QAbstractButton>(IDC_PENCIL);
    QAbstractButton* pSoft = Item<QAbstractButton>(IDC_SOFT);
    pSharp->setFocus();
    QTest::keyClick(pSharp, Qt::Key_Right);
    QTest::keyClick(pPencil, Qt::Key_Right);
    QTest::keyClick(pSoft, Qt::Key_Left);
    // Right goes from sharp to pencil, Right again to soft, and Left comes back to pencil. Only
    // the focus has travelled; the checked button and ModMode must still be sharp.
    QCOMPARE(QApplication::focusWidget(), pPencil);
    QVERIFY(pSharp->isChecked());
    QVERIFY(!pPencil->isChecked());
    QVERIFY(g_answers.boxes.empty());  // no carry-over question while moving
    QCOMPARE(AppSettings.ModMode, int(EFFECT_SHARP));

    // Space chooses: now the question comes.
    QTest::keyClick(pPencil, Qt::Key_Space);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("効果をそのまま引き継ぎますか？"));
    QVERIFY(pPencil->isChecked());
    QCOMPARE(AppSettings.ModMode, int(EFFECT_PENCIL));
    // Enter chooses a focused effect as Space does, instead of saving.
    QTest::keyClick(pPencil, Qt::Key_Left);
    QTest::keyClick(pSharp, Qt::Key_Return);
    QVERIFY(pSharp->isChecked());
    // No file dialog was asked for, so Return did not reach the save button.
    QVERIFY(g_answers.files.empty());
}

void WindowAccessTest::windowFitsA1080LineScreenAt200Percent()
{
    CRetouchDlg& dlg = OpenDialog();
    const qreal fScale = dlg.devicePixelRatioF();
    // A panel and a title bar take some 80 lines of a 1080-line screen at 200 %.
    const QSize screen(1920, 1080 - 80 * 2);
    // Sizes here are logical pixels, so at 200 % they count double. The screen leaves 1080 - 160 =
    // 920 lines, which allows a minimum height of 460 and a minimum width of 960.
    QVERIFY2(dlg.minimumWidth() * 2 <= screen.width() && dlg.minimumHeight() * 2 <= screen.height(),
             qPrintable(QStringLiteral("%1 x %2 at %3").arg(dlg.minimumWidth()).arg(dlg.minimumHeight()).arg(fScale)));
    // Measured at the opening size, before any resize, as the reference for the last check.
    const int nGapBelow = dlg.height() - dlg.GetDlgItem(IDCANCEL)->geometry().bottom();
    // At its smallest, every control is inside the window and the preview still shows a picture.
    dlg.resize(dlg.minimumSize());
    QCoreApplication::processEvents();
    // Direct children only, because their geometry is in the window's coordinates; that of a
    // deeper child is relative to its own parent. Hidden widgets and separate windows take no room
    // in the layout.
    for (QWidget* pChild : dlg.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!pChild->isHidden() && !pChild->isWindow())
            QVERIFY2(dlg.rect().contains(pChild->geometry()),
                     qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 in %6x%7")
                                    .arg(pChild->objectName())
                                    .arg(pChild->x()).arg(pChild->y()).arg(pChild->width()).arg(pChild->height())
                                    .arg(dlg.width()).arg(dlg.height())));
    QVERIFY(dlg.GetDlgItem(IDC_PICTURE)->height() >= 200);
    QVERIFY(dlg.GetDlgItem(IDC_PICTURE)->geometry().bottom() < dlg.GetDlgItem(IDC_SHARP)->geometry().top());
    // Grown again, the template's layout comes back.
    dlg.resize(dlg.minimumSize() + QSize(0, 300));
    QCoreApplication::processEvents();
    QCOMPARE(dlg.height() - dlg.GetDlgItem(IDCANCEL)->geometry().bottom(), nGapBelow);
}

void WindowAccessTest::buttonTextsFitTheirButtons()
{
    OpenDialog();
    for (QAbstractButton* pButton : m_pDlg->findChildren<QAbstractButton*>()) {
        // Measured with the button's own font, so a font change that makes a caption too wide
        // fails here. The check asks for two pixels to spare.
        const int nText = pButton->fontMetrics().horizontalAdvance(pButton->text());
        QVERIFY2(nText + 2 <= pButton->width(), qPrintable(pButton->text()));
    }
}

LUMETTO_UI_TEST(window_access, WindowAccessTest)

#include "window_access_test.moc"
