// The desktop around the window: the file named on the command line, no display.
#include <QDir>
#include <QFile>
#include <QProcess>

#include "platform/command_line.h"
#include "res/resource.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"

// Checks what the program makes of its arguments, at two levels. In process, a QStringList goes
// through ParseCommandLine, or a path is put straight into m_strCmdLineFile, and the dialog is
// examined once the event loop has run. The help, version and no-display tests start the built
// program as a child with the display variables removed, then compare its exit code and output.
// The dialog tests share the fixture's m_pDlg and the message boxes recorded in g_answers, and
// must set the path before Create().
class CommandLineTest : public WindowFixture {
    Q_OBJECT

private slots:
    void commandLineNamesOneLocalFile_data();
    void commandLineNamesOneLocalFile();
    void commandLineFileOpensAsADropDoes();
    void commandLineTextFileShowsTheDecodeError();
    void noDisplayEndsWithOneLine();
    void helpAndVersionNeedNoDisplay();
};

void CommandLineTest::commandLineNamesOneLocalFile_data()
{
    // The first element of args is the program name, so the file comes second. An empty expected
    // path means that no file is to be opened.
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    // Read while the rows are built, so the expected paths follow whatever folder the test runs
    // from.
    const QString strHere = QDir::currentPath();
    QTest::newRow("none") << QStringList{"Lumetto"} << QString();
    QTest::newRow("relative") << QStringList{"Lumetto", "photo.jpg"} << strHere + "/photo.jpg";
    QTest::newRow("absolute") << QStringList{"Lumetto", "/tmp/写真.jpg"} << QStringLiteral("/tmp/写真.jpg");
    // Read as a URL, this would have the scheme "a". It has to stay a file name in the current
    // folder.
    QTest::newRow("colon in name") << QStringList{"Lumetto", "a:b.jpg"} << strHere + "/a:b.jpg";
    QTest::newRow("file uri") << QStringList{"Lumetto", "file:///tmp/%E5%86%99%20%E7%9C%9F.jpg"}
                              << QStringLiteral("/tmp/写 真.jpg");
    // The scheme counts in any letter case, and the path may follow it after a single slash.
    QTest::newRow("file uri, one slash") << QStringList{"Lumetto", "FILE:/tmp/a.jpg"} << QStringLiteral("/tmp/a.jpg");
    QTest::newRow("remote uri") << QStringList{"Lumetto", "https://example.org/a.jpg"} << QString();
    QTest::newRow("the rest ignored") << QStringList{"Lumetto", "/tmp/a.jpg", "/tmp/b.jpg", "-x"}
                                      << QStringLiteral("/tmp/a.jpg");
}

void CommandLineTest::commandLineNamesOneLocalFile()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    CCommandLineInfo cmdInfo;
    // Without a value already in the field, the rows that expect an empty path would pass even if
    // the parser never touched it.
    cmdInfo.m_strFileName = "left over";
    ParseCommandLine(cmdInfo, args);
    QCOMPARE(QString::fromStdString(cmdInfo.m_strFileName), expected);
}

void CommandLineTest::commandLineFileOpensAsADropDoes()
{
    QVERIFY(QDir().mkpath(Dir("旅行.2007")));
    QVERIFY(WriteTestJpeg(Path("旅行.2007/photo"), 40, 30));
    // Lets the bare "photo" of the first case resolve to the file just written. The second case
    // names the same file by its full URL.
    QDir::setCurrent(Dir("旅行.2007"));
    // A path without a "." is decoded, and the name derived after it, as for a drop.
    const QStringList cases[] = {
        {"Lumetto", "photo", "second.jpg"},
        {"Lumetto", QUrl::fromLocalFile(Dir("旅行.2007/photo")).toString(QUrl::FullyEncoded)},
    };
    for (const QStringList& args : cases) {
        CCommandLineInfo cmdInfo;
        ParseCommandLine(cmdInfo, args);
        m_pDlg = std::make_unique<CRetouchDlg>();
        m_pDlg->m_strCmdLineFile = cmdInfo.m_strFileName;
        m_pDlg->Create();
        m_pDlg->show();
        // It waits for the window to be up, as a drop would.
        QCOMPARE(m_pDlg->m_engine.m_nHeight, 0);
        QCoreApplication::processEvents();
        QVERIFY(g_answers.boxes.empty());
        QCOMPARE(m_pDlg->m_strPath, Path("旅行.2007/photo"));
        // The full path is cut at its last dot, here the one in the folder name: "旅行.2007/photo"
        // gives "旅行" and then "m.jpg".
        QCOMPARE(m_pDlg->m_strOutName, Path("旅行m.jpg"));
        QCOMPARE(m_pDlg->m_engine.m_nWidth, 20);  // the stored reduction, 1/2
        QVERIFY(m_pDlg->GetDlgItem(IDC_HINT)->isHidden());
        QCOMPARE(m_pDlg->PreviewRect().width(), m_pDlg->GetDlgItem(IDC_PICTURE)->width());
        // Destroyed here because the assignment in the next pass builds the new dialog before it
        // releases the old one, and two windows would exist at once.
        m_pDlg.reset();
    }
}

void CommandLineTest::commandLineTextFileShowsTheDecodeError()
{
    // The name passes for a picture and only the content is wrong, so the error has to come from
    // decoding.
    QFile text(Dir("notes.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    m_pDlg = std::make_unique<CRetouchDlg>();
    m_pDlg->m_strCmdLineFile = Path("notes.jpg");
    m_pDlg->Create();
    m_pDlg->show();
    QCoreApplication::processEvents();
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("Lumettoで開ける画像ではないか、読み込みに失敗しました（JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM）。"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_OK | MB_ICONERROR);
    // The path is kept but no output name is derived: decoding comes first on this route, unlike
    // the open button, which derives the name even for a file that fails.
    QCOMPARE(m_pDlg->m_strPath, Path("notes.jpg"));
    QVERIFY(m_pDlg->m_strOutName.empty());
    QVERIFY(!m_pDlg->GetDlgItem(IDC_HINT)->isHidden());
}

void CommandLineTest::noDisplayEndsWithOneLine()
{
    for (const QStringList& args : {QStringList{}, QStringList{Dir("photo.jpg")}}) {
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // QT_QPA_PLATFORM goes too: inherited with a value such as "offscreen", it would let the
        // child start without a display.
        for (const char* pszName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(QString::fromLatin1(pszName));
        env.insert(QStringLiteral("WAYLAND_DISPLAY"), QString());  // empty counts as unset
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LUMETTO_APP), args);
        QVERIFY(program.waitForFinished(30000));
        // An exit code means something only after a normal exit, so a crash is ruled out first.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 1);
        QCOMPARE(program.readAllStandardError(),
                 QByteArray("no display: Lumetto needs a graphical session; set DISPLAY or WAYLAND_DISPLAY\n"));
        QVERIFY(program.readAllStandardOutput().isEmpty());
    }
}

LUMETTO_UI_TEST(command_line, CommandLineTest)

#include "command_line_test.moc"

void CommandLineTest::helpAndVersionNeedNoDisplay()
{
    // Status 0 goes with text on standard output. Status 1 is the no-display exit, which leaves
    // standard output empty.
    const struct {
        QStringList args;
        int nExit;
        QByteArray output;
    } cases[] = {
        {{"--help"}, 0, "usage: Lumetto [FILE.jpg | file:///PATH/FILE.jpg]\n"},
        {{"--version"}, 0, "Lumetto " LUMETTO_VERSION "\n"},
        {{"--version", Dir("photo.jpg")}, 0, "Lumetto " LUMETTO_VERSION "\n"},
        // Anywhere but first it is the ignored further argument: the window is wanted.
        {{Dir("photo.jpg"), "--help"}, 1, ""},
    };
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* pszName : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(pszName));
    for (const auto& one : cases) {
        QProcess program;
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(LUMETTO_APP), one.args);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), one.nExit);
        QCOMPARE(program.readAllStandardOutput(), one.output);
    }
}
