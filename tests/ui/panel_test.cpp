// The effect panel: buttons, rows, ranges, the kind list and the carry-over question.
#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>

#include <cstring>
#include <utility>

#include "picture/dib_image.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/ui/window_fixture.h"

// Checks that picking an effect reshapes the panel: the rows shown, the sliders' ranges, the kind
// list and the tab order. Each test opens a window, acts on its controls by id and compares
// widgets, AppSettings or the engine behind them. Stored values have to be written before
// OpenDialog, where the window picks them up. Message boxes are recorded in g_answers and answered
// from its list, so a test can count the questions and choose the reply.
class PanelTest : public WindowFixture {
    Q_OBJECT

private slots:
    void storedFrameMode();
    void saturationThenGlassRanges();
    void sameEffectAgainWithYes();
    void noQuestionBeforeAFileIsOpen();
    void kindSelectionReprocesses();
    void effectButtonsAreOneTabStop();
};

void PanelTest::storedFrameMode()
{
    m_pApp->WriteProfileInt(kSection, "ModMode", 6);
    m_pApp->WriteProfileInt(kSection, "FrameMode", 1);
    OpenDialog();
    QVERIFY(Item<QAbstractButton>(IDC_FRAME)->isChecked());
    QVERIFY(!Item<QAbstractButton>(IDC_SHARP)->isChecked());
    // A frame has a kind and no amounts, so the sliders, the edit box and the label tested here
    // have to be hidden while the list stays.
    for (int nId : {IDC_SLIDER1, IDC_SLIDER2, IDC_SLIDER3, IDC_EDIT1, IDC_LABEL2})
        QVERIFY(m_pDlg->GetDlgItem(nId)->isHidden());
    QListWidget* pList = Item<QListWidget>(IDC_KINDLIST);
    QVERIFY(!pList->isHidden());
    QCOMPARE(pList->count(), 8);
    QCOMPARE(pList->item(0)->text(), QStringLiteral("ほそい額縁"));
    QCOMPARE(pList->item(7)->text(), QStringLiteral("はっきりドット額縁"));
    QCOMPARE(pList->currentRow(), 1);
    QCOMPARE(pList->currentItem()->text(), QStringLiteral("中くらい額縁"));
    QCOMPARE(pList->height(), 6 * pList->sizeHintForRow(0));
    QCOMPARE(m_pDlg->m_engine.m_nFrameKind, 1);
    QCOMPARE(m_pDlg->m_engine.m_nType, 6);
}

void PanelTest::saturationThenGlassRanges()
{
    OpenDialog();
    Click(IDC_SATURATION);
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->minimum(), -180);
    QCOMPARE(Item<QSlider>(IDC_SLIDER1)->maximum(), 180);
    QCOMPARE(Item<QSlider>(IDC_SLIDER3)->minimum(), -100);
    QSlider* pHue = Item<QSlider>(IDC_SLIDER1);
    pHue->setFocus();
    // The range of -180 to 180 spans 360, and a page of 72 is a fifth of it. From 0, Page Down
    // gives -72, Page Up returns to 0 and Up makes 1.
    QTest::keyClick(pHue, Qt::Key_PageDown);
    QCOMPARE(pHue->value(), -72);  // the page follows the range
    QTest::keyClick(pHue, Qt::Key_PageUp);
    QTest::keyClick(pHue, Qt::Key_Up);
    QCOMPARE(pHue->value(), 1);  // Up and Page Up raise it, as in every Qt and GTK slider
    QCOMPARE(Item<QLabel>(IDC_LABEL2)->text(), QStringLiteral("彩度"));
    QCOMPARE(Item<QLineEdit>(IDC_EDIT2)->text(), QStringLiteral("40"));
    QCOMPARE(Item<QLineEdit>(IDC_EDIT3)->text(), QStringLiteral("10"));
    Click(IDC_GLASS);
    // The same slider went down to -100 under saturation, so its lower end has to move as well as
    // its value, from 10 to 50.
    QCOMPARE(Item<QSlider>(IDC_SLIDER3)->minimum(), 0);
    QCOMPARE(Item<QSlider>(IDC_SLIDER3)->maximum(), 100);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT3)->text(), QStringLiteral("50"));
    QCOMPARE(Item<QLabel>(IDC_LABEL3)->text(), QStringLiteral("深度"));
    QListWidget* pList = Item<QListWidget>(IDC_KINDLIST);
    QCOMPARE(pList->count(), 3);
    QCOMPARE(pList->currentItem()->text(), QStringLiteral("中くらいのグラス"));
    // Four rows high for three kinds, which leaves an empty strip at the bottom for the click
    // beside the items.
    QCOMPARE(pList->height(), 4 * pList->sizeHintForRow(0));
    QVERIFY(pList->geometry().bottom() < Item<QSlider>(IDC_SLIDER3)->geometry().top());
    // Neither a click beside the items nor Ctrl with the selected one leaves the list empty.
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, QPoint(5, pList->viewport()->height() - 3));
    QCOMPARE(pList->selectedItems(), QList<QListWidgetItem*>{pList->item(1)});
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, Qt::ControlModifier, pList->visualItemRect(pList->item(1)).center());
    QCOMPARE(pList->selectedItems(), QList<QListWidgetItem*>{pList->item(1)});
}

// Choosing the effect already in use, with a photo open, asks whether to carry the result over.
// Yes makes the finished picture the new source and runs the effect on it again.
void PanelTest::sameEffectAgainWithYes()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    CImageEngine& engine = m_pDlg->m_engine;
    m_pDlg->CompleteWork();  // the working picture follows the preview
    // Addresses are kept instead of pixels: after Yes they must have changed places, which shows
    // that the two pictures were exchanged and not copied.
    const DibImage* pWorkBefore = engine.m_pWork->GetDib();
    const DibImage* pSourceBefore = engine.m_pSource->GetDib();
    g_answers.boxAnswers = {IDYES};
    Click(IDC_SHARP);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("効果をそのまま引き継ぎますか？"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_YESNO);
    QCOMPARE(engine.m_pSource->GetDib(), pWorkBefore);
    QCOMPARE(engine.m_pWork->GetDib(), pSourceBefore);
    QCoreApplication::processEvents();
    // The same as sharpening twice by hand.
    CImageEngine reference;
    // The reference repeats what the window has by default: a reduction of 1/2 and a depth of 50.
    // Swapping source and work between the passes stands for the answer Yes.
    QVERIFY(reference.LoadJpeg(Path("photo.jpg"), 2));
    reference.SetParams(50, 50, 50);
    reference.Process();
    std::swap(reference.m_pSource, reference.m_pWork);
    reference.Process();
    const DibImage* pExpected = reference.m_pWork->GetDib();
    m_pDlg->CompleteWork();  // made once the window is idle
    const DibImage* pWork = engine.m_pWork->GetDib();
    QCOMPARE(pWork->SizeBytes(), pExpected->SizeBytes());
    QVERIFY(std::memcmp(pWork->Bits(), pExpected->Bits(), pWork->SizeBytes()) == 0);

    // No: nothing is exchanged.
    const DibImage* pSourceNow = engine.m_pSource->GetDib();
    Click(IDC_SOFT);
    QCOMPARE(engine.m_pSource->GetDib(), pSourceNow);
}

void PanelTest::noQuestionBeforeAFileIsOpen()
{
    OpenDialog();
    // Sharpening comes last in the list, so ModMode has to end at 1 after passing through the
    // other effects.
    for (int nId : {IDC_PENCIL, IDC_SOFT, IDC_SATURATION, IDC_AUTO, IDC_FRAME, IDC_GLASS, IDC_SHARP})
        Click(nId);
    QVERIFY(g_answers.boxes.empty());
    QCOMPARE(AppSettings.ModMode, 1);
}

void PanelTest::kindSelectionReprocesses()
{
    OpenDialog();
    // The frame effect is chosen before the photo is loaded, so no carry-over question comes in
    // between.
    Click(IDC_FRAME);
    LoadByDrop(QStringLiteral("photo.jpg"));
    g_answers.boxAnswers.clear();
    MarkWork();
    QListWidget* pList = Item<QListWidget>(IDC_KINDLIST);
    const QRect rect = pList->visualItemRect(pList->item(3));
    QTest::mouseClick(pList->viewport(), Qt::LeftButton, {}, rect.center());
    QCOMPARE(AppSettings.FrameMode, 3);
    QCOMPARE(m_pDlg->m_engine.m_nFrameKind, 3);
    // The mark is still there right after the click and gone once events have run: the click
    // stores the new kind at once but leaves the processing to the event loop.
    QVERIFY(WorkMarked());
    QCoreApplication::processEvents();
    QVERIFY(!WorkMarked());
}

void PanelTest::effectButtonsAreOneTabStop()
{
    m_pApp->WriteProfileInt(kSection, "ModMode", 0);
    CRetouchDlg& dlg = OpenDialog();
    // An object name is three characters followed by the control's id, so skipping three gives the
    // number.
    const auto focused = [&dlg] { return dlg.focusWidget()->objectName().mid(3).toInt(); };
    const auto press = [&dlg](Qt::Key key) { QTest::keyClick(dlg.focusWidget(), key); };
    // The controls that Tab visits from the focused one until it comes back.
    const auto tabCycle = [&] {
        // The limit of 30 ends the loop if Tab never returns to the start. After a full cycle the
        // focus is back where it began.
        std::vector<int> ids = {focused()};
        for (press(Qt::Key_Tab); focused() != ids.front() && ids.size() < 30; press(Qt::Key_Tab))
            ids.push_back(focused());
        return ids;
    };

    // No effect stored, nothing checked, every row shown: the first button holds the stop.
    QCOMPARE(focused(), IDC_OPEN);
    const std::vector<int> atStart = {IDC_OPEN,    IDOK,      IDCANCEL,  IDC_SHARP, IDC_SLIDER2,
                                      IDC_SLIDER1, IDC_SLIDER3, IDC_EDIT1, IDC_EDIT2, IDC_EDIT3,
                                      IDC_KINDLIST, IDC_REDUCE, IDC_QUALITY};
    QCOMPARE(tabCycle(), atStart);
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Tab);
    QCOMPARE(focused(), IDC_SHARP);
    QVERIFY(!Item<QAbstractButton>(IDC_SHARP)->isChecked());

    // Left from the first wraps round to the last; the arrows move the focus alone, and
    // Space checks the focused button, as a click would.
    const int nLast = EffectButtonId(EFFECT_TYPE_END - 1);
    press(Qt::Key_Left);
    QCOMPARE(focused(), nLast);
    QVERIFY(!Item<QAbstractButton>(nLast)->isChecked());
    press(Qt::Key_Space);
    QVERIFY(Item<QAbstractButton>(nLast)->isChecked());
    QCOMPARE(AppSettings.ModMode, EFFECT_TYPE_END - 1);
    // Right wraps from the last button to the first, and Down goes on to the second.
    press(Qt::Key_Right);
    press(Qt::Key_Down);
    QCOMPARE(focused(), IDC_PENCIL);
    QVERIFY(Item<QAbstractButton>(nLast)->isChecked());
    press(Qt::Key_Space);
    QVERIFY(Item<QAbstractButton>(IDC_PENCIL)->isChecked());
    QVERIFY(!Item<QAbstractButton>(IDC_SHARP)->isChecked());
    QCOMPARE(AppSettings.ModMode, 2);

    // Now the checked button is the stop, both ways round; the rest keeps its order.
    const std::vector<int> withPencil = {IDC_PENCIL, IDC_SLIDER2, IDC_SLIDER1, IDC_EDIT1, IDC_EDIT2,
                                         IDC_REDUCE, IDC_QUALITY, IDC_OPEN, IDOK, IDCANCEL};
    // Pencil uses two rows and no list, so the third slider, its box and the kind list drop out of
    // the cycle: thirteen stops become ten.
    QCOMPARE(tabCycle(), withPencil);
    press(Qt::Key_Tab);
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), IDC_PENCIL);
    press(Qt::Key_Backtab);
    QCOMPARE(focused(), IDCANCEL);
}

LUMETTO_UI_TEST(panel, PanelTest)

#include "panel_test.moc"
