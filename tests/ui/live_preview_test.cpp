// The preview following a dragged thumb.
#include <QLineEdit>
#include <QSlider>
#include <QStyle>

#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/ui/window_fixture.h"

class LivePreviewTest : public WindowFixture {
    Q_OBJECT

private slots:
    void dragShowsEachPositionExactly();
};

void LivePreviewTest::dragShowsEachPositionExactly()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QSlider* pSlider = Item<QSlider>(IDC_SLIDER1);
    const int y = pSlider->height() / 2;
    int x = QStyle::sliderPositionFromValue(0, 100, 50, pSlider->width() - 12) + 6;
    QTest::mousePress(pSlider, Qt::LeftButton, {}, QPoint(x, y));
    QVERIFY(pSlider->isSliderDown());
    const int nFramesBefore = m_pDlg->LiveFrameCount();
    // Each move painted before the next: one exact frame per position.
    for (int i = 1; i <= 3; ++i) {
        x += 15;
        QTest::mouseMove(pSlider, QPoint(x, y));
        QCoreApplication::processEvents();
        QCOMPARE(m_pDlg->LiveFrameCount(), nFramesBefore + i);
        QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QString::number(pSlider->value()));
        QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), pSlider->value()));
    }
    // Moves that come faster than the passes: one pass, the last position.
    for (int i = 0; i < 4; ++i) {
        x -= 10;
        QTest::mouseMove(pSlider, QPoint(x, y));
    }
    QCoreApplication::processEvents();
    QCOMPARE(m_pDlg->LiveFrameCount(), nFramesBefore + 4);
    const int nLast = pSlider->value();
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), nLast));
    QCOMPARE(AppSettings.Sharp, nLast);
    // The release does what it always does: one more pass, with the same value.
    MarkWork();
    QTest::mouseRelease(pSlider, Qt::LeftButton, {}, QPoint(x, y));
    QCoreApplication::processEvents();
    QCOMPARE(m_pDlg->LiveFrameCount(), nFramesBefore + 4);
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), nLast));
    QCOMPARE(AppSettings.Sharp, nLast);
    QCOMPARE(Item<QLineEdit>(IDC_EDIT1)->text(), QString::number(nLast));
    // Left idle, the working picture is made on a helper thread; a newer pass stops it
    // wherever it is, and the result is that pass's.
    for (const int nWait : {400, 252, 0}) {
        QTest::mouseRelease(pSlider, Qt::LeftButton, {}, QPoint(x, y));
        QTest::qWait(nWait);
        x += 7;
        QTest::mousePress(pSlider, Qt::LeftButton, {}, QPoint(x, y));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(pSlider, Qt::LeftButton, {}, QPoint(x, y));
    QTest::qWait(400);
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), pSlider->value()));
}

LUMETTO_UI_TEST(live_preview, LivePreviewTest)

#include "live_preview_test.moc"
