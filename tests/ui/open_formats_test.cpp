// The window opens HEIC, PNG, WebP and TIFF dropped on it as it opens a JPEG: the engine's
// one loader, the reduction chosen, the picture upright, <name>m.jpg proposed, what the decode
// changed in the title's note; a cut file gets the refusal that names the formats taken. A
// damaged JPEG says so once, when it is opened.
#include <QComboBox>
#include <QtTest>

#include <string>

#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/format_files.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"

class OpenFormatsTest : public WindowFixture {
    Q_OBJECT

private slots:
    void dropOpensEveryFormat_data();
    void dropOpensEveryFormat();
    void damagedPhotoWarnsOnceWhenOpened();
};

namespace {

Rgba Pattern(int x, int y)
{
    return {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x ^ y), 255};
}

// The same, the left half half transparent.
Rgba SeeThrough(int x, int y)
{
    Rgba pixel = Pattern(x, y);
    pixel.a = x < 20 ? 128 : 255;
    return pixel;
}

// The title's note after the photo's name and size; empty without one.
QString TitleNote(const QString& strTitle)
{
    const qsizetype nSize = strTitle.indexOf(QStringLiteral(") — "));
    return nSize < 0 ? QString() : strTitle.mid(nSize + 4);
}

}  // namespace

void OpenFormatsTest::dropOpensEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");  // at the window's default reduction, 1/2
    QTest::addColumn<int>("height");
    QTest::addColumn<QString>("note");
    QTest::newRow("HEIC turned by irot") << QStringLiteral("phone.heic") << 15 << 20 << QString();
    QTest::newRow("PNG") << QStringLiteral("shot.png") << 20 << 15 << QString();
    QTest::newRow("PNG with transparency") << QStringLiteral("clear.png") << 20 << 15
                                           << QStringLiteral("透明部分は白地で表示");
    QTest::newRow("WebP") << QStringLiteral("web.webp") << 20 << 15 << QString();
    QTest::newRow("WebP animation") << QStringLiteral("moving.webp") << 20 << 15
                                    << QStringLiteral("アニメーションの最初のフレームのみ使用");
    QTest::newRow("TIFF of 16 bits, three pages") << QStringLiteral("scan.tiff") << 20 << 15
                                                 << QStringLiteral("16 ビットを 8 ビットに変換、最初のページのみ使用");
}

void OpenFormatsTest::dropOpensEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(QString, note);
    const std::string strPath = Path(name);
    bool bWritten = false;
    if (name == QStringLiteral("phone.heic"))
        bWritten = WriteTestHeic(strPath, 40, 30, Pattern, 6);
    else if (name == QStringLiteral("shot.png"))
        bWritten = WriteTestPng(strPath, 40, 30, Pattern, PngLayout::Rgba8);
    else if (name == QStringLiteral("clear.png"))
        bWritten = WriteTestPng(strPath, 40, 30, SeeThrough, PngLayout::Rgba8);
    else if (name == QStringLiteral("web.webp"))
        bWritten = WriteTestWebp(strPath, 40, 30, Pattern, true);
    else if (name == QStringLiteral("moving.webp"))
        bWritten = WriteTestWebp(strPath, 40, 30, Pattern, true, {}, 2);
    else
        bWritten = WriteTestTiff(strPath, 40, 30, Pattern, 16, false, 1, {}, 3);
    QVERIFY(bWritten);

    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(name);
    QCOMPARE(g_answers.boxes.size(), size_t(0));
    QCOMPARE(dlg.m_engine.m_nWidth, width);
    QCOMPARE(dlg.m_engine.m_nHeight, height);
    QCOMPARE(dlg.m_strOutName, Path(name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral("m.jpg")));
    QCOMPARE(TitleNote(dlg.windowTitle()), note);

    // The same file cut short: refused with the formats taken.
    QFile file(Dir(name));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes.left(bytes.size() / 2));
    file.close();
    LoadByDrop(name);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText,
             std::string("Lumettoで開ける画像ではないか、読み込みに失敗しました（JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM）。"));
}

void OpenFormatsTest::damagedPhotoWarnsOnceWhenOpened()
{
    const std::string strWhole = ReadFileBytes(Path("photo.jpg"));
    WriteFileBytes(Path("cut.jpg"), strWhole.substr(0, strWhole.size() / 2));
    const QString strWarning = QStringLiteral("壊れているおそれ: Premature end of JPEG file");
    CRetouchDlg& dlg = OpenDialog();

    // Shown with the picture, in the title: nothing to answer.
    LoadByDrop(QStringLiteral("cut.jpg"));
    QCOMPARE(dlg.m_engine.m_nWidth, 32);
    QCOMPARE(TitleNote(dlg.windowTitle()), strWarning);
    QVERIFY(g_answers.boxes.empty());

    // Decoding the same photo again says nothing new: another reduction, and back by undo.
    Item<QComboBox>(IDC_REDUCE)->setCurrentIndex(0);
    QCOMPARE(dlg.m_engine.m_nWidth, 64);
    QCOMPARE(TitleNote(dlg.windowTitle()), QString());
    QTest::keyClick(&dlg, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(dlg.m_engine.m_nWidth, 32);
    QCOMPARE(TitleNote(dlg.windowTitle()), QString());
    QVERIFY(g_answers.boxes.empty());

    // A whole photo says nothing; the damaged one opened anew warns again.
    LoadByDrop(QStringLiteral("photo.jpg"));
    QCOMPARE(TitleNote(dlg.windowTitle()), QString());
    LoadByDrop(QStringLiteral("cut.jpg"));
    QCOMPARE(TitleNote(dlg.windowTitle()), strWarning);
}

LUMETTO_UI_TEST(open_formats, OpenFormatsTest)

#include "open_formats_test.moc"
