// Hold to compare: the picture before the current effect in place of the result.
#include <QLineEdit>
#include <QPalette>

#include <cstring>

#include "picture/dib_image.h"
#include "res/resource.h"
#include "tests/ui/window_fixture.h"

class CompareViewTest : public WindowFixture {
    Q_OBJECT

private slots:
    void holdToCompareShowsTheSource();
};

void CompareViewTest::holdToCompareShowsTheSource()
{
    CRetouchDlg& dlg = OpenDialog();
    QWidget* pArea = dlg.GetDlgItem(IDC_PICTURE);
    // A white source, a black result (an effect number that draws nothing).
    std::unique_ptr<DibImage> pDib = DibImage::Create(300, 400);
    std::memset(pDib->Bits(), 0xFF, pDib->SizeBytes());
    dlg.m_engine.AttachSource(std::move(pDib));
    dlg.m_engine.m_nType = EFFECT_TYPE_END;
    dlg.DrawPreview(1);
    const QRect rect = dlg.PreviewRect();
    const QPoint centre = rect.center();
    QCOMPARE(qGray(Shown().pixel(centre)), 0);
    MarkWork();
    const DibImage* pWork = dlg.m_engine.m_pWork->GetDib();

    // Held on the preview: the source, in the result's place, labelled in its corner.
    QTest::mousePress(&dlg, Qt::LeftButton, {}, pArea->geometry().topLeft() + centre);
    QVERIFY(dlg.IsComparing());
    const QImage held = Shown();
    QCOMPARE(qGray(held.pixel(centre)), 255);
    QCOMPARE(held.pixel(rect.x() - 1, centre.y()), dlg.palette().color(QPalette::Button).rgb());
    int nDark = 0;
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
    SendKey(pEdit, QEvent::KeyRelease, Qt::Key_Backslash, true);
    SendKey(pEdit, QEvent::KeyPress, Qt::Key_Backslash, true);
    QVERIFY(dlg.IsComparing());
    QCOMPARE(qGray(Shown().pixel(centre)), 255);
    SendKey(pEdit, QEvent::KeyRelease, Qt::Key_Backslash);
    QVERIFY(!dlg.IsComparing());
    QCOMPARE(pEdit->text(), QStringLiteral("50"));
    QCOMPARE(qGray(Shown().pixel(centre)), 0);

    // Outside the preview the button compares nothing.
    QTest::mousePress(&dlg, Qt::LeftButton, {}, QPoint(pArea->geometry().right() + 3, pArea->geometry().bottom() + 3));
    QVERIFY(!dlg.IsComparing());
    QTest::mouseRelease(&dlg, Qt::LeftButton, {}, QPoint(pArea->geometry().right() + 3, pArea->geometry().bottom() + 3));
    QVERIFY(WorkMarked());
}

LUMETTO_UI_TEST(compare_view, CompareViewTest)

#include "compare_view_test.moc"
