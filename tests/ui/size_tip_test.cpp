// The quality box's tool tip.
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QToolTip>

#include "res/resource.h"
#include "tests/ui/window_fixture.h"

// Checks that the tip predicts the save: it is read first, then the photo is saved with the same
// quality and depth, and the file's real size must be the number the tip gave.
class SizeTipTest : public WindowFixture {
    Q_OBJECT

private slots:
    void qualityTipGivesTheSizeSaveWrites();
};

void SizeTipTest::qualityTipGivesTheSizeSaveWrites()
{
    OpenDialog();
    QLineEdit* pQuality = Item<QComboBox>(IDC_QUALITY)->lineEdit();
    const auto tip = [&]() {
        QToolTip::hideText();
        QHelpEvent help(QEvent::ToolTip, QPoint(5, 5), pQuality->mapToGlobal(QPoint(5, 5)));
        // Sent straight to the line edit inside the combo box, so no hovering is needed.
        QCoreApplication::sendEvent(pQuality, &help);
        return QToolTip::text();
    };
    QVERIFY(tip().isEmpty());  // nothing to save yet

    LoadByDrop(QStringLiteral("photo.jpg"));
    Item<QComboBox>(IDC_QUALITY)->setEditText(QStringLiteral("75"));
    TypeInto(IDC_EDIT1, QStringLiteral("20"));  // not yet taken: the tip takes it as 保存 would
    const QString strTip = tip();
    g_answers.fileAnswers = {Path("saved.jpg")};
    Click(IDOK);
    const QLocale locale(QLocale::Japanese, QLocale::Japan);
    const qint64 nSaved = QFileInfo(Dir("saved.jpg")).size();
    const qint64 nSource = QFileInfo(Dir("photo.jpg")).size();
    // The two sizes must differ, or one number in the tip could satisfy both checks below.
    QVERIFY(nSaved > 0 && nSaved != nSource);
    QVERIFY2(strTip.contains(QStringLiteral("画質 75")), qPrintable(strTip));
    QVERIFY2(strTip.contains(locale.toString(nSaved) + QStringLiteral(" バイト")), qPrintable(strTip));
    QVERIFY2(strTip.contains(QStringLiteral("元のファイル: ") + locale.toString(nSource) + QStringLiteral(" バイト")), qPrintable(strTip));
    // Depth 20 was typed but not confirmed before the tip was read; the saved picture must show it
    // too.
    QCOMPARE(WorkBytes(), SharpenedBytes(QStringLiteral("photo.jpg"), 20));
}

LUMETTO_UI_TEST(size_tip, SizeTipTest)

#include "size_tip_test.moc"
