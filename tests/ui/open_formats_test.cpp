// The window opens HEIC, PNG, WebP and TIFF dropped on it as it opens a JPEG: the engine's
// one loader, the reduction chosen, the picture upright, <name>m.jpg proposed; a cut file
// gets the refusal that names the formats taken.
#include <QtTest>

#include <string>

#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/format_files.h"
#include "tests/ui/window_fixture.h"

class OpenFormatsTest : public WindowFixture {
    Q_OBJECT

private slots:
    void dropOpensEveryFormat_data();
    void dropOpensEveryFormat();
};

namespace {

Rgba Pattern(int x, int y)
{
    return {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), static_cast<uint8_t>(x ^ y), 255};
}

}  // namespace

void OpenFormatsTest::dropOpensEveryFormat_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");  // at the window's default reduction, 1/2
    QTest::addColumn<int>("height");
    QTest::newRow("HEIC turned by irot") << QStringLiteral("phone.heic") << 15 << 20;
    QTest::newRow("PNG") << QStringLiteral("shot.png") << 20 << 15;
    QTest::newRow("WebP") << QStringLiteral("web.webp") << 20 << 15;
    QTest::newRow("TIFF") << QStringLiteral("scan.tiff") << 20 << 15;
}

void OpenFormatsTest::dropOpensEveryFormat()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(int, height);
    const std::string strPath = Path(name);
    bool bWritten = false;
    if (name.endsWith(QStringLiteral(".heic")))
        bWritten = WriteTestHeic(strPath, 40, 30, Pattern, 6);
    else if (name.endsWith(QStringLiteral(".png")))
        bWritten = WriteTestPng(strPath, 40, 30, Pattern, PngLayout::Rgba8);
    else if (name.endsWith(QStringLiteral(".webp")))
        bWritten = WriteTestWebp(strPath, 40, 30, Pattern, true);
    else
        bWritten = WriteTestTiff(strPath, 40, 30, Pattern, 16, false);
    QVERIFY(bWritten);

    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(name);
    QCOMPARE(g_answers.boxes.size(), size_t(0));
    QCOMPARE(dlg.m_engine.m_nWidth, width);
    QCOMPARE(dlg.m_engine.m_nHeight, height);
    QCOMPARE(dlg.m_strOutName, Path(name.left(name.lastIndexOf(QLatin1Char('.'))) + QStringLiteral("m.jpg")));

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

int main(int argc, char** argv)
{
    return RunUiTest<OpenFormatsTest>(argc, argv);
}

#include "open_formats_test.moc"
