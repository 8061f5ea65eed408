// A window to judge a photo in: resized and remembered, the 100 % view, zoom and pan.
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QWheelEvent>

#include "picture/dib_image.h"
#include "picture/dib_layout.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"

class ViewTest : public WindowFixture {
    Q_OBJECT

private slots:
    void resizedWindowGivesThePreviewTheRoom();
    void actualSizeShowsTheWorkingPixelsAndPans();
    void wheelAndKeysStepBetweenFitAndFourTimes();
    void titleNamesThePhotoAndItsSize();

private:
    // The working picture's pixel (x, y), counted from the top, as the screen shows it.
    QRgb WorkPixel(int x, int y) const;
    // True when the shown area from (nLeft, nTop) on, nWidth × nHeight, is the working
    // picture's block with its top left at (x0, y0).
    bool ShowsWorkBlock(const QImage& shown, const QRect& area, int x0, int y0) const;
    void OpenLargePhoto();
};

QRgb ViewTest::WorkPixel(int x, int y) const
{
    const DibImage* pWork = m_pDlg->m_engine.m_pWork->GetDib();
    const uint8_t* p = DibRow(pWork->Bits(), pWork->Stride(), pWork->Height() - 1 - y) + 3 * x;
    return qRgb(p[2], p[1], p[0]);
}

bool ViewTest::ShowsWorkBlock(const QImage& shown, const QRect& area, int x0, int y0) const
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (shown.pixel(x, y) != WorkPixel(x0 + x - area.left(), y0 + y - area.top()))
                return false;
    return true;
}

void ViewTest::OpenLargePhoto()
{
    QVERIFY(WriteTestJpeg(Path("large.jpg"), 1600, 1200));
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 1);
    OpenDialog();
    LoadByDrop(QStringLiteral("large.jpg"));
    QCoreApplication::processEvents();
}

void ViewTest::resizedWindowGivesThePreviewTheRoom()
{
    CRetouchDlg& dlg = OpenDialog();
    const QSize smallest = dlg.size();
    // The template's width; the preview may give up height below the template's.
    QCOMPARE(dlg.minimumWidth(), smallest.width());
    QVERIFY(dlg.minimumHeight() < smallest.height());
    QVERIFY(dlg.maximumSize().width() > smallest.width());
    QWidget* pArea = dlg.GetDlgItem(IDC_PICTURE);
    const QRect areaBefore = pArea->geometry();
    const QPoint saveBefore = dlg.GetDlgItem(IDOK)->pos();
    const QPoint sharpBefore = dlg.GetDlgItem(IDC_SHARP)->pos();
    const QPoint hintBefore = dlg.GetDlgItem(IDC_HINT)->pos();

    dlg.resize(smallest + QSize(300, 200));
    QCoreApplication::processEvents();
    QCOMPARE(pArea->size(), areaBefore.size() + QSize(300, 200));
    QCOMPARE(dlg.GetDlgItem(IDOK)->pos(), saveBefore + QPoint(300, 200));      // the right column
    QCOMPARE(dlg.GetDlgItem(IDC_SHARP)->pos(), sharpBefore + QPoint(0, 200));  // below the preview
    QCOMPARE(dlg.GetDlgItem(IDC_HINT)->pos(), hintBefore + QPoint(150, 100));  // centred in it

    // The described fit at the new size, drawn exactly.
    LoadByDrop(QStringLiteral("photo.jpg"));
    const CImageEngine& engine = dlg.m_engine;
    const QSize area = pArea->size();
    const QRect rect = dlg.PreviewRect();
    if (double(area.width()) / engine.m_nWidth > double(area.height()) / engine.m_nHeight)
        QCOMPARE(rect.height(), area.height());
    else
        QCOMPARE(rect.width(), area.width());
    QVERIFY(rect.width() > areaBefore.width() - 2 || rect.height() > areaBefore.height() - 2);

    // Remembered under its own key; a window never resized writes nothing new.
    const QString strSettings = CloseDialog();
    const QSize expected = smallest + QSize(300, 200);
    QVERIFY2(strSettings.contains(QStringLiteral("WindowSize=%1x%2\n").arg(expected.width()).arg(expected.height())),
             qPrintable(strSettings));
    CRetouchDlg& again = OpenDialog();
    QCOMPARE(again.size(), expected);
    again.resize(smallest);
    QCoreApplication::processEvents();
    QVERIFY(CloseDialog().contains(QStringLiteral("WindowSize=%1x%2\n").arg(smallest.width()).arg(smallest.height())));

    NewApp();
    OpenDialog();
    QVERIFY(!CloseDialog().contains(QStringLiteral("WindowSize")));
}

void ViewTest::actualSizeShowsTheWorkingPixelsAndPans()
{
    OpenLargePhoto();
    CRetouchDlg& dlg = *m_pDlg;
    QWidget* pArea = dlg.GetDlgItem(IDC_PICTURE);
    const QRect fit = dlg.PreviewRect();
    // The picture point under the double-click stays under it.
    const QPoint click = fit.topLeft() + QPoint(fit.width() / 4, fit.height() / 3);
    const QPoint picturePoint((click.x() - fit.x()) * 1600 / fit.width(), (click.y() - fit.y()) * 1200 / fit.height());
    QTest::mouseDClick(&dlg, Qt::LeftButton, {}, pArea->geometry().topLeft() + click);
    QVERIFY(!dlg.PreviewView().IsFitted());
    QCOMPARE(dlg.PreviewView().Numerator(), 1);
    QCOMPARE(dlg.PreviewView().Denominator(), 1);
    QVERIFY(!dlg.IsComparing());
    QCOMPARE(dlg.PreviewRect(), QRect(QPoint(0, 0), pArea->size()));
    // Every pixel inside the frame is the working picture's, one for one.
    const QRect inner = QRect(QPoint(0, 0), pArea->size()).adjusted(3, 3, -3, -3);
    QImage shown = Shown();
    QPoint corner(-1, -1);
    for (int dy = -1; dy <= 1 && corner.x() < 0; ++dy)
        for (int dx = -1; dx <= 1 && corner.x() < 0; ++dx) {
            const QPoint guess = picturePoint - click + inner.topLeft() + QPoint(dx, dy);
            if (ShowsWorkBlock(shown, inner, guess.x(), guess.y()))
                corner = guess;
        }
    QVERIFY2(corner.x() >= 0, "the shown block is the working picture's around the clicked point");

    // A drag pans by as many picture pixels; it compares nothing.
    const QPoint start = pArea->geometry().center();
    QTest::mousePress(&dlg, Qt::LeftButton, {}, start);
    QVERIFY(dlg.IsComparing());
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(&dlg, start + QPoint(10 * i, 6 * i));
    QVERIFY(!dlg.IsComparing());
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, start + QPoint(50, 30));
    QVERIFY(ShowsWorkBlock(Shown(), inner, corner.x() - 50, corner.y() - 30));

    // A press that stays shows the original's same region; the right button ends it.
    QTest::mousePress(&dlg, Qt::LeftButton, {}, start);
    QVERIFY(dlg.IsComparing());
    const QImage held = Shown();
    const DibImage* pSource = dlg.m_engine.m_pSource->GetDib();
    const int x = inner.right() - 5, y = inner.bottom() - 5;
    const uint8_t* p = DibRow(pSource->Bits(), pSource->Stride(), 1199 - (corner.y() - 30 + y - inner.top())) +
                       3 * (corner.x() - 50 + x - inner.left());
    QCOMPARE(held.pixel(x, y), qRgb(p[2], p[1], p[0]));
    QMouseEvent right(QEvent::MouseButtonPress, start, dlg.mapToGlobal(start), Qt::RightButton,
                      Qt::LeftButton | Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dlg, &right);
    QVERIFY(!dlg.IsComparing());
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, start);
    QVERIFY(!dlg.IsComparing());

    // Double-click again: the fit, as before.
    QTest::mouseDClick(&dlg, Qt::LeftButton, {}, start);
    QVERIFY(dlg.PreviewView().IsFitted());
    QCOMPARE(dlg.PreviewRect(), fit);
}

void ViewTest::wheelAndKeysStepBetweenFitAndFourTimes()
{
    OpenLargePhoto();
    CRetouchDlg& dlg = *m_pDlg;
    QWidget* pArea = dlg.GetDlgItem(IDC_PICTURE);
    auto wheel = [&](int nDelta, Qt::KeyboardModifiers modifiers) {
        const QPointF pos = pArea->geometry().center();
        QWheelEvent event(pos, dlg.mapToGlobal(pos), QPoint(), QPoint(0, nDelta), Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&dlg, &event);
    };
    // The fit of 1600 × 1200 here is below a third: the first step is a third.
    QVERIFY(dlg.PreviewRect().width() * 3 < 1600);
    wheel(120, Qt::NoModifier);
    QVERIFY(dlg.PreviewView().IsFitted());
    wheel(120, Qt::ControlModifier);
    QVERIFY(!dlg.PreviewView().IsFitted());
    QCOMPARE(dlg.PreviewView().Numerator() * 3, dlg.PreviewView().Denominator());
    for (int i = 0; i < 10; ++i)
        wheel(120, Qt::ControlModifier);
    QCOMPARE(dlg.PreviewView().Numerator(), 4);
    QCOMPARE(dlg.PreviewView().Denominator(), 1);
    // Half notches add up.
    wheel(-60, Qt::ControlModifier);
    QCOMPARE(dlg.PreviewView().Numerator(), 4);
    wheel(-60, Qt::ControlModifier);
    QCOMPARE(dlg.PreviewView().Numerator(), 3);
    for (int i = 0; i < 10; ++i)
        wheel(-120, Qt::ControlModifier);
    QVERIFY(dlg.PreviewView().IsFitted());

    // The keys, also with the focus in a box, whose text stays as it was.
    QLineEdit* pEdit = Item<QLineEdit>(IDC_EDIT1);
    pEdit->setFocus();
    QTest::keyClick(pEdit, Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(dlg.PreviewView().Numerator(), 1);
    QCOMPARE(dlg.PreviewView().Denominator(), 1);
    QTest::keyClick(pEdit, Qt::Key_0, Qt::ControlModifier);
    QVERIFY(dlg.PreviewView().IsFitted());
    QCOMPARE(pEdit->text(), QStringLiteral("50"));
}

void ViewTest::titleNamesThePhotoAndItsSize()
{
    CRetouchDlg& dlg = OpenDialog();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("るめっと V1.06"));
    LoadByDrop(QStringLiteral("photo.jpg"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("るめっと V1.06 — photo.jpg[*] (32 × 24)"));  // at 1/2
    Item<QComboBox>(IDC_REDUCE)->setCurrentIndex(0);
    QCOMPARE(dlg.windowTitle(), QStringLiteral("るめっと V1.06 — photo.jpg[*] (64 × 48)"));
}

LUMETTO_UI_TEST(view, ViewTest)

#include "view_test.moc"
