// Undo and redo of carried-over steps and reductions: the picture is what a fresh run of
// the recorded steps makes, seeds included.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QSlider>

#include "engine/effect_setup.h"
#include "picture/dib_image.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"

class UndoTest : public WindowFixture {
    Q_OBJECT

private slots:
    void undoAndRedoRebuildAsAFreshRun();
    void undoBringsBackTheEarlierReduction();
    void changedPhotoIsNotReplayed();
    void undoTakesBackValuesAndEffects();

private:
    // The working picture of a fresh engine running the steps over the photo at the reduction.
    QByteArray FreshRun(int nReduce, const std::vector<EffectStep>& steps) const;
    void CarryOverInto(int nButton);
    void Undo() { QTest::keyClick(m_pDlg.get(), Qt::Key_Z, Qt::ControlModifier); }
    void Redo() { QTest::keyClick(m_pDlg.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier); }
};

QByteArray UndoTest::FreshRun(int nReduce, const std::vector<EffectStep>& steps) const
{
    CImageEngine engine;
    if (!engine.LoadJpeg(Path("photo.jpg"), nReduce))
        return {};
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i > 0)
            engine.CarryOver();
        RunEffectStep(engine, steps[i]);
    }
    const DibImage* pWork = engine.m_pWork->GetDib();
    return QByteArray(reinterpret_cast<const char*>(pWork->Bits()), qsizetype(pWork->SizeBytes()));
}

void UndoTest::CarryOverInto(int nButton)
{
    g_answers.boxAnswers = {IDYES};
    Click(nButton);
    QCoreApplication::processEvents();
}

void UndoTest::undoAndRedoRebuildAsAFreshRun()
{
    CRetouchDlg& dlg = OpenDialog();
    // Chosen before the photo comes: here only the carry-overs are steps to take back.
    Click(IDC_GLASS);  // draws random numbers: its seed is part of the step
    LoadByDrop(QStringLiteral("photo.jpg"));
    QVERIFY(!dlg.CanUndo());
    QCoreApplication::processEvents();
    CarryOverInto(IDC_SHARP);
    CarryOverInto(IDC_PENCIL);
    const std::vector<EffectStep> all = dlg.RecordedSteps();
    QCOMPARE(all.size(), size_t(3));
    QCOMPARE(WorkBytes(), FreshRun(2, all));

    Undo();
    std::vector<EffectStep> steps = dlg.RecordedSteps();
    QCOMPARE(steps.size(), size_t(2));
    QCOMPARE(steps[0].nType, int(EFFECT_GLASS));
    QCOMPARE(steps[1].nType, int(EFFECT_PENCIL));
    QCOMPARE(WorkBytes(), FreshRun(2, steps));
    // From the window menu as from the keys.
    ChooseMenuItemSoon(QStringLiteral("元に戻す"));
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QCOMPARE(dlg.RecordedSteps().size(), size_t(1));
    QVERIFY(!dlg.CanUndo());
    // The menu shows what can be done.
    QStringList enabled;
    QTimer::singleShot(100, [&] {
        auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* pAction : pMenu ? pMenu->actions() : QList<QAction*>())
            if (pAction->isEnabled() && !pAction->isSeparator())
                enabled << pAction->text();
        if (pMenu)
            pMenu->close();
    });
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QVERIFY2(!enabled.contains(QStringLiteral("元に戻す")) && enabled.contains(QStringLiteral("やり直す")),
             qPrintable(enabled.join(u',')));
    Undo();  // nothing further back: nothing changes
    QCOMPARE(dlg.RecordedSteps().size(), size_t(1));

    Redo();
    Redo();
    QVERIFY(!dlg.CanRedo());
    steps = dlg.RecordedSteps();
    QCOMPARE(steps.size(), size_t(3));
    QCOMPARE(steps[0].seed, all[0].seed);
    QCOMPARE(WorkBytes(), FreshRun(2, steps));
    // The panel's stored values are the current effect's, not the replayed steps'.
    QCOMPARE(AppSettings.ModMode, int(EFFECT_PENCIL));

    // A new carry-over after an undo leaves nothing to redo.
    Undo();
    CarryOverInto(IDC_SOFT);
    QVERIFY(!dlg.CanRedo());
    QCOMPARE(WorkBytes(), FreshRun(2, dlg.RecordedSteps()));
}

void UndoTest::undoBringsBackTheEarlierReduction()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    CarryOverInto(IDC_PENCIL);
    const std::vector<EffectStep> before = dlg.RecordedSteps();
    QCOMPARE(before.size(), size_t(2));
    // 縮小 starts afresh, as it always has ...
    Item<QComboBox>(IDC_REDUCE)->setCurrentIndex(0);
    QCOMPARE(dlg.RecordedSteps().size(), size_t(1));
    QCOMPARE(dlg.m_engine.m_nWidth, 64);
    // ... and Ctrl+Z right after it brings back 1/2 with its steps.
    Undo();
    QCOMPARE(Item<QComboBox>(IDC_REDUCE)->currentText(), QStringLiteral("1/2"));
    QCOMPARE(AppSettings.CompressDenom, 2);
    QCOMPARE(dlg.m_engine.m_nWidth, 32);
    QCOMPARE(dlg.RecordedSteps().size(), size_t(2));
    QCOMPARE(WorkBytes(), FreshRun(2, dlg.RecordedSteps()));
    Redo();
    QCOMPARE(dlg.m_engine.m_nWidth, 64);
    QCOMPARE(Item<QComboBox>(IDC_REDUCE)->currentText(), QStringLiteral("1/1"));
    QCOMPARE(WorkBytes(), FreshRun(1, dlg.RecordedSteps()));
}

void UndoTest::changedPhotoIsNotReplayed()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    CarryOverInto(IDC_PENCIL);
    const QByteArray shown = WorkBytes();
    QVERIFY(WriteTestJpeg(Path("photo.jpg"), 80, 60));
    g_answers.boxes.clear();
    Undo();
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("写真のファイルが開いた後に変わったため、元に戻せません。"));
    QCOMPARE(dlg.RecordedSteps().size(), size_t(2));
    QCOMPARE(WorkBytes(), shown);
}

void UndoTest::undoTakesBackValuesAndEffects()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QSlider* pSlider = Item<QSlider>(IDC_SLIDER1);
    // Two changes of one trackbar in a row, one typed and one with the keys: one step.
    TypeInto(IDC_EDIT1, QStringLiteral("30"));
    pSlider->setFocus();
    QTest::keyClick(pSlider, Qt::Key_PageDown);
    QCoreApplication::processEvents();
    QCOMPARE(AppSettings.Sharp, 10);
    QVERIFY(dlg.CanUndo());

    Undo();
    QCoreApplication::processEvents();
    QCOMPARE(pSlider->value(), 50);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("50"));
    QCOMPARE(AppSettings.Sharp, 50);
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 50));
    QVERIFY(!dlg.CanUndo());
    Redo();
    QCoreApplication::processEvents();
    QCOMPARE(pSlider->value(), 10);
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 10));

    // Another effect, chosen without carrying over, is a step of its own; so is its value.
    g_answers.boxAnswers = {IDNO};
    Click(IDC_PENCIL);
    QCoreApplication::processEvents();
    TypeInto(IDC_EDIT2, QStringLiteral("80"));
    Item<QSlider>(IDC_SLIDER2)->setFocus();
    QCoreApplication::processEvents();
    Undo();
    QCOMPARE(AppSettings.Depth, 50);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT2)->text(), QStringLiteral("50"));
    QVERIFY(Item<QAbstractButton>(IDC_PENCIL)->isChecked());
    Undo();
    QCoreApplication::processEvents();
    QVERIFY(Item<QAbstractButton>(IDC_SHARP)->isChecked());
    QCOMPARE(AppSettings.ModMode, int(EFFECT_SHARP));
    QCOMPARE(pSlider->value(), 10);
    QVERIFY(Item<QWidget>(IDC_SLIDER1)->isVisible());
    QVERIFY(!Item<QWidget>(IDC_SLIDER2)->isVisible());
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 10));
    QVERIFY(g_answers.boxes.size() == 1);  // the one carry-over question; undo asks nothing
}

LUMETTO_UI_TEST(undo, UndoTest)

#include "undo_test.moc"
