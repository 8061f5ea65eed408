// Typed values and keyboard moves taken as a trackbar's release takes its position.
#include <QLineEdit>
#include <QSlider>
#include <QStyle>

#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"

class TypedValuesTest : public WindowFixture {
    Q_OBJECT

private slots:
    void typedValueCountsAfterAPauseOrLeavingTheBox();
    void keyboardMoveCountsOnceTheKeyIsUp();
    void enterRightAfterTypingSavesTheTypedValue();
};

void TypedValuesTest::typedValueCountsAfterAPauseOrLeavingTheBox()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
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
    MarkWork();
    Item<QSlider>(IDC_SLIDER1)->setFocus();
    QCOMPARE(AppSettings.Sharp, 40);
    QCoreApplication::processEvents();
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 40));
    // Only a changed box counts: passing through one reprocesses nothing.
    MarkWork();
    Item<QLineEdit>(IDC_EDIT1)->setFocus();
    Item<QSlider>(IDC_SLIDER1)->setFocus();
    QTest::qWait(700);
    QVERIFY(WorkMarked());

    // A press and release on the thumb: nothing moves, but the release takes the value.
    TypeInto(IDC_EDIT1, QStringLiteral("30"));
    QSlider* pSlider = Item<QSlider>(IDC_SLIDER1);
    const int nThumbX = QStyle::sliderPositionFromValue(0, 100, 30, pSlider->width() - 12) + 6;
    QTest::mousePress(pSlider, Qt::LeftButton, {}, QPoint(nThumbX, pSlider->height() / 2));
    QTest::mouseRelease(pSlider, Qt::LeftButton, {}, QPoint(nThumbX, pSlider->height() / 2));
    QCOMPARE(AppSettings.Sharp, pSlider->value());
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QString::number(pSlider->value()));
    QCoreApplication::processEvents();
    QVERIFY(!WorkMarked());
}

void TypedValuesTest::keyboardMoveCountsOnceTheKeyIsUp()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QSlider* pSlider = Item<QSlider>(IDC_SLIDER1);
    pSlider->setFocus();
    // Held: the thumb runs with the repeats, the picture waits for the key to come up.
    MarkWork();
    SendKey(pSlider, QEvent::KeyPress, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) {
        SendKey(pSlider, QEvent::KeyRelease, Qt::Key_Right, true);
        SendKey(pSlider, QEvent::KeyPress, Qt::Key_Right, true);
    }
    QCoreApplication::processEvents();
    QCOMPARE(pSlider->value(), 54);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("50"));
    QCOMPARE(AppSettings.Sharp, 50);
    QVERIFY(WorkMarked());
    SendKey(pSlider, QEvent::KeyRelease, Qt::Key_Right);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("54"));
    QCOMPARE(AppSettings.Sharp, 54);
    QCoreApplication::processEvents();
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 54));

    // As every Qt and GTK slider counts: Right a line up, Page Up a fifth of the range up,
    // Down a line down.
    QTest::keyClick(pSlider, Qt::Key_Right);
    QTest::keyClick(pSlider, Qt::Key_PageUp);
    QTest::keyClick(pSlider, Qt::Key_Down);
    QCOMPARE(pSlider->value(), 74);
    QCoreApplication::processEvents();
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QStringLiteral("74"));
    QCOMPARE(AppSettings.Sharp, 74);
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 74));
    // A key that moves nothing (already at the end) reprocesses nothing.
    QTest::keyClick(pSlider, Qt::Key_End);
    QCoreApplication::processEvents();
    MarkWork();
    QTest::keyClick(pSlider, Qt::Key_End);
    QCoreApplication::processEvents();
    QVERIFY(WorkMarked());

    // A click in another trackbar's channel ends a capture: all three positions are read.
    Click(IDC_PENCIL);
    QCoreApplication::processEvents();
    QSlider* pSecond = Item<QSlider>(IDC_SLIDER2);
    QTest::mouseClick(pSecond, Qt::LeftButton, {}, QPoint(pSecond->width() - 3, pSecond->height() / 2));
    QCOMPARE(pSecond->value(), 70);  // one page towards the click
    QCOMPARE(AppSettings.Depth, 70);
    QCOMPARE(m_pDlg->m_engine.m_nDensity, 70);
}

void TypedValuesTest::enterRightAfterTypingSavesTheTypedValue()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    TypeInto(IDC_EDIT1, QStringLiteral("20"));
    g_answers.fileAnswers = {Path("typed.jpg")};
    QTest::keyClick(Item<QLineEdit>(IDC_EDIT1), Qt::Key_Return);  // 保存 before any pause
    QCOMPARE(g_answers.files.size(), size_t(1));
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 20));
    CImageEngine reference;
    QVERIFY(reference.LoadJpeg(Path("photo.jpg"), AppSettings.CompressDenom));
    reference.SetParams(20, 50, 50);
    reference.Process();
    QCOMPARE(reference.SaveJpeg(Path("reference.jpg"), AppSettings.CompressRate, reference.m_pWork.get()), 0);
    QCOMPARE(ReadFileBytes(Path("typed.jpg")), ReadFileBytes(Path("reference.jpg")));
}

LUMETTO_UI_TEST(typed_values, TypedValuesTest)

#include "typed_values_test.moc"
