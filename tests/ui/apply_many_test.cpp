// "複数の写真に適用...": the recorded steps over chosen photos.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include "res/resource.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"

// Each test prepares files in the test's folder, opens the dialog and loads a photo, then sets the
// answers for the file dialog and message boxes before it opens the menu. The checks follow
// directly on TrackSystemMenu, so they count on the whole run being over when it returns. Results
// sit beside their inputs with an m added to the name: a.jpg gives am.jpg, and p.jpeg gives
// pm.jpg. Slots ending in _data supply the rows for the slot of the same name.
class ApplyManyTest : public WindowFixture {
    Q_OBJECT

private slots:
    void manyFilesGoThroughTheBatchRun();
    void manyFilesCancelKeepsFinishedOnes();
    void failedPhotosAreListedWithTheirReason_data();
    void failedPhotosAreListedWithTheirReason();
    void existingResultsAreAskedAboutOnce_data();
    void existingResultsAreAskedAboutOnce();
    void existingResultsAreNamed_data();
    void existingResultsAreNamed();
};

namespace {

// The summary's lines under a heading, up to the next empty line.
QStringList SummarySection(const std::string& strSummary, const QString& strHeading)
{
    const QStringList lines = QString::fromStdString(strSummary).split(u'\n');
    QStringList section;
    // indexOf gives -1 for a heading that is not there, which makes i 0 and ends the loop at once.
    // A missing heading therefore yields an empty list, as a heading without lines does.
    for (qsizetype i = lines.indexOf(strHeading) + 1; i > 0 && i < lines.size() && !lines[i].isEmpty(); ++i)
        section << lines[i];
    return section;
}

}  // namespace

void ApplyManyTest::manyFilesGoThroughTheBatchRun()
{
    QVERIFY(WriteTestJpeg(Path("a.jpg"), 203, 151));
    QVERIFY(WriteTestJpeg(Path("b.jpg"), 120, 90));
    WriteFileBytes(Path("bad.jpg"), "not a picture");
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("a.jpg"));
    Click(IDC_SHARP);
    QCoreApplication::processEvents();
    // The unreadable file stands between two good ones, so b.jpg shows that the run goes on after
    // a failure.
    const std::vector<std::string> chosen = {Path("a.jpg"), Path("bad.jpg"), Path("b.jpg")};
    std::vector<FileDialogRequest> requests;
    SetFilesDialogAnswerer([&](const FileDialogRequest& request) {
        requests.push_back(request);
        return chosen;
    });
    // Boxes recorded up to here are dropped so that the count below covers the run alone.
    g_answers.boxes.clear();
    ChooseMenuItemSoon(QStringLiteral("複数の写真に適用..."));
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QCOMPARE(requests.size(), size_t(1));
    QVERIFY(requests[0].bOpen);
    QCOMPARE(requests[0].strTitle, std::string("適用する写真を選択"));
    // Every format the batch run opens is listed first.
    QCOMPARE(requests[0].filters.at(0).strPattern,
             std::string("*.jpg;*.jpeg;*.heic;*.heif;*.hif;*.avif;*.png;*.webp;*.tif;*.tiff;*.bmp;*.ppm"));

    QCOMPARE(g_answers.boxes.size(), size_t(1));
    const std::string strSummary = g_answers.boxes[0].strText;
    // The first mention of failure divides the summary: written files must be named before it,
    // failed ones after it.
    const size_t nFailed = strSummary.find("失敗");
    QVERIFY2(nFailed != std::string::npos, strSummary.c_str());
    QVERIFY2(strSummary.find(Path("bad.jpg"), nFailed) != std::string::npos, strSummary.c_str());
    // A name that is absent gives npos, which is not below nFailed, so this also catches a result
    // left out of the summary.
    QVERIFY2(strSummary.find(Path("am.jpg")) < nFailed, strSummary.c_str());
    QVERIFY2(strSummary.find(Path("bm.jpg")) < nFailed, strSummary.c_str());
    QVERIFY(!QFile::exists(Dir("badm.jpg")));

    for (const char* pszName : {"a", "b"}) {
        const QString strIn = QString::fromLatin1(pszName) + ".jpg";
        QProcess batch;
        // The command-line program repeats the same work on the same input. Its options must agree
        // with the window's settings and with the step recorded by the click, or the byte
        // comparison below fails.
        batch.start(QStringLiteral(LUMETTO_BATCH), {"-r", "2", "-q", "60", "-e", "sharp:50", "-o",
                                                    Dir("batch.jpg"), Dir(strIn)});
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitCode(), 0);
        const std::string strWindow = ReadFileBytes(Path(QString::fromLatin1(pszName) + "m.jpg"));
        // ReadFileBytes returns an empty string for a missing file, so without this check two
        // missing results would pass as equal.
        QVERIFY(strWindow.size() > 100);
        QVERIFY(strWindow == ReadFileBytes(Path("batch.jpg")));
    }
}

void ApplyManyTest::manyFilesCancelKeepsFinishedOnes()
{
    QStringList inputs;
    std::vector<std::string> chosen;
    // Eight large photos keep the run busy long enough for the cancel to land before the last one.
    for (int i = 0; i < 8; ++i) {
        inputs << QStringLiteral("p%1.jpg").arg(i);
        chosen.push_back(Path(inputs.back()));
        QVERIFY(WriteTestJpeg(chosen.back(), 1600, 1200));
    }
    // Set before the dialog opens; the results are expected at the full width of 1600 below.
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 1);
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("p0.jpg"));
    Click(IDC_SHARP);
    QCoreApplication::processEvents();
    SetFilesDialogAnswerer([&](const FileDialogRequest&) { return chosen; });
    // Cancelled as soon as the first file is counted.
    QTimer poll;
    bool bCancelled = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // The progress dialog is looked up on every tick because it need not exist yet. A value of
        // 1 means one file is finished, and bCancelled keeps later ticks from clicking again.
        auto* pProgress = dlg.findChild<QProgressDialog*>();
        if (pProgress && pProgress->value() >= 1 && !bCancelled) {
            bCancelled = true;
            QTest::mouseClick(pProgress->findChild<QPushButton*>(), Qt::LeftButton);
        }
    });
    poll.start(2);
    g_answers.boxes.clear();
    ChooseMenuItemSoon(QStringLiteral("複数の写真に適用..."));
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    poll.stop();
    // If the run ended before the poll saw it, nothing was cancelled and the checks below would
    // prove nothing.
    QVERIFY(bCancelled);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QVERIFY2(g_answers.boxes[0].strText.find("キャンセル") != std::string::npos, g_answers.boxes[0].strText.c_str());

    // The finished ones are whole and named in the summary; nothing half-written is left.
    int nWritten = 0;
    // Hidden files are listed too, so a temporary file with a leading dot would be found and fail
    // the check on the ending.
    for (const QString& strName : QDir(Dir()).entryList(QDir::Files | QDir::Hidden)) {
        QVERIFY2(strName.endsWith(QStringLiteral(".jpg")), qPrintable(strName));
        // The inputs p0.jpg to p7.jpg do not end in m.jpg, so only results such as p0m.jpg are
        // counted.
        if (!strName.endsWith(QStringLiteral("m.jpg")))
            continue;
        ++nWritten;
        QVERIFY(g_answers.boxes[0].strText.find(Path(strName)) != std::string::npos);
        QImage image(Dir(strName));
        // An image that fails to load has width 0, so this also catches a damaged file.
        QCOMPARE(image.width(), 1600);
    }
    QVERIFY(nWritten >= 1);
    // All eight results would mean that the cancel stopped nothing.
    QVERIFY(nWritten < 8);
}

void ApplyManyTest::failedPhotosAreListedWithTheirReason_data()
{
    QTest::addColumn<QStringList>("chosen");   // made as copies of photo.jpg, bad.jpg as text
    QTest::addColumn<QStringList>("folders");  // made before the run
    QTest::addColumn<QStringList>("written");  // the outputs the summary names
    QTest::addColumn<QStringList>("failed");   // "input|short reason|library's words"; %1 is the test's folder
    QTest::newRow("not a picture") << QStringList{"bad.jpg", "photo.jpg"} << QStringList{}
                                   << QStringList{"photom.jpg"}
                                   << QStringList{"bad.jpg|読み込めませんでした|not a picture Lumetto can open (JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM)"};
    // The result of photo.jpg would be photom.jpg, which is itself among the chosen photos, so it
    // is refused. The second photo still gives photomm.jpg.
    QTest::newRow("over another input") << QStringList{"photo.jpg", "photom.jpg"} << QStringList{}
                                        << QStringList{"photomm.jpg"}
                                        << QStringList{"photo.jpg|保存できませんでした|refusing to write over the input %1/photom.jpg"};
    // Both p.jpg and p.jpeg lead to pm.jpg. Neither is written, each message names the other
    // input, and photo.jpg is not held up by them.
    QTest::newRow("one name for two") << QStringList{"p.jpg", "p.jpeg", "photo.jpg"} << QStringList{}
                                      << QStringList{"photom.jpg"}
                                      << QStringList{"p.jpg|保存できませんでした|%1/pm.jpg would also be the result of %1/p.jpeg: neither is written",
                                                     "p.jpeg|保存できませんでした|%1/pm.jpg would also be the result of %1/p.jpg: neither is written"};
    // A folder already has the result's name, so putting the file in place fails even after the
    // user agrees to overwrite. The system's wording comes from strerror because it can vary with
    // platform and language.
    QTest::newRow("a folder in the way")
        << QStringList{"photo.jpg"} << QStringList{"photom.jpg"} << QStringList{}
        << QStringList{"photo.jpg|保存できませんでした|%1/photom.jpg: cannot put the result in place: " + QString::fromLocal8Bit(std::strerror(EISDIR))};
}

void ApplyManyTest::failedPhotosAreListedWithTheirReason()
{
    QFETCH(QStringList, chosen);
    QFETCH(QStringList, folders);
    QFETCH(QStringList, written);
    QFETCH(QStringList, failed);
    std::vector<std::string> paths;
    for (const QString& strName : chosen) {
        paths.push_back(Path(strName));
        // bad.jpg gets text in place of a picture. photo.jpg is the source of the copies and
        // already there, so the exists check below passes over it.
        if (strName == QStringLiteral("bad.jpg"))
            WriteFileBytes(paths.back(), "not a picture");
        else if (!QFile::exists(Dir(strName)))
            QVERIFY(QFile::copy(Dir("photo.jpg"), Dir(strName)));
    }
    for (const QString& strFolder : folders)
        QVERIFY(QDir().mkpath(Dir(strFolder)));
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    SetFilesDialogAnswerer([&](const FileDialogRequest&) { return paths; });
    ChooseMenuItemSoon(QStringLiteral("複数の写真に適用..."));
    g_answers.boxAnswers = {IDYES};  // 上書き, where a result is already there
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));

    // Only the row with a folder in the way brings up the overwrite question before the summary.
    // In the row where a result would replace an input, photom.jpg exists as well, yet one box is
    // expected: that case is refused without asking.
    QCOMPARE(g_answers.boxes.size(), folders.isEmpty() ? size_t(1) : size_t(2));
    const MessageBoxRequest& box = g_answers.boxes.back();
    QCOMPARE(box.strCaption, std::string("通知"));
    QCOMPARE(box.nType, MB_OK | MB_ICONINFORMATION);
    QStringList expectedWritten;
    for (const QString& strName : written)
        expectedWritten << Dir(strName);
    // The summary shows this word in place of an empty list of written files.
    if (expectedWritten.isEmpty())
        expectedWritten << QStringLiteral("なし");
    QStringList expectedFailed;
    for (const QString& strCase : failed) {
        const QStringList parts = strCase.split(u'|');
        // The three parts become one summary line, the path followed by the short reason and the
        // detail in brackets. Since the row is split at the bar, none of its texts may contain
        // one.
        expectedFailed << Dir(parts[0]) + " (" + parts[1] + ": " + parts[2].arg(Dir()) + ")";
    }
    QStringList shownWritten = SummarySection(box.strText, QStringLiteral("書き込んだファイル:"));
    QStringList shownFailed = SummarySection(box.strText, QStringLiteral("失敗したファイル:"));
    // Sorting leaves the order of the summary untested. The expected written list needs no
    // sorting, as no row has more than one entry.
    shownWritten.sort();
    shownFailed.sort();
    expectedFailed.sort();
    QCOMPARE(shownWritten, expectedWritten);
    QCOMPARE(shownFailed, expectedFailed);
    QVERIFY2(box.strText.find("キャンセル") == std::string::npos, box.strText.c_str());
    // A failed photo leaves nothing behind, not even a temporary file.
    for (const QString& strName : QDir(Dir()).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(chosen.contains(strName) || written.contains(strName) || strName == QStringLiteral("photo.jpg"),
                 qPrintable(strName));
}

void ApplyManyTest::existingResultsAreAskedAboutOnce_data()
{
    QTest::addColumn<int>("nAnswer");
    QTest::addColumn<bool>("bReplaced");  // am.jpg, earlier work of the same name
    QTest::addColumn<bool>("bNewWritten");  // bm.jpg, not there before
    // Yes replaces am.jpg and writes bm.jpg, No leaves am.jpg alone but still writes bm.jpg, and
    // Cancel writes neither.
    QTest::newRow("上書き") << IDYES << true << true;
    QTest::newRow("飛ばす") << IDNO << false << true;
    QTest::newRow("キャンセル") << IDCANCEL << false << false;
}

void ApplyManyTest::existingResultsAreAskedAboutOnce()
{
    QFETCH(int, nAnswer);
    QFETCH(bool, bReplaced);
    QFETCH(bool, bNewWritten);
    for (const char* pszName : {"a.jpg", "b.jpg"})
        QVERIFY(QFile::copy(Dir("photo.jpg"), Dir(pszName)));
    // Only one of the two results exists beforehand, so the question has to speak of 1 file. The
    // known text shows later whether the file was replaced.
    WriteFileBytes(Path("am.jpg"), "earlier work");
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    const std::vector<std::string> paths = {Path("a.jpg"), Path("b.jpg")};
    SetFilesDialogAnswerer([&](const FileDialogRequest&) { return paths; });
    g_answers.boxAnswers = {nAnswer};
    ChooseMenuItemSoon(QStringLiteral("複数の写真に適用..."));
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));

    const MessageBoxRequest& question = g_answers.boxes.at(0);
    // The mask removes the icon and other flags from nType, leaving the kind of buttons to
    // compare.
    QCOMPARE(question.nType & MB_BUTTONMASK, MB_YESNOCANCEL);
    QCOMPARE(question.buttonTexts, (std::vector<std::string>{"上書き", "飛ばす", "キャンセル"}));
    // The spaces around the digit keep a 1 inside a path from passing for the count.
    QVERIFY2(question.strText.find(" 1 ") != std::string::npos, question.strText.c_str());
    QCOMPARE(ReadFileBytes(Path("am.jpg")) != "earlier work", bReplaced);
    QCOMPARE(QFile::exists(Dir("bm.jpg")), bNewWritten);
    // Cancelling at the question ends everything there: no summary follows, so the question is the
    // only box.
    if (nAnswer == IDCANCEL) {
        QCOMPARE(g_answers.boxes.size(), size_t(1));
        return;
    }
    QCOMPARE(g_answers.boxes.size(), size_t(2));
    const QStringList skipped = SummarySection(g_answers.boxes[1].strText, QStringLiteral("既にあるため飛ばしたファイル:"));
    // After Yes nothing was skipped, and SummarySection gives an empty list whether the heading is
    // missing or has no lines.
    QCOMPARE(skipped, nAnswer == IDNO ? QStringList{Dir("am.jpg")} : QStringList{});
}

void ApplyManyTest::existingResultsAreNamed_data()
{
    QTest::addColumn<int>("nExisting");  // of twelve photos, the first ones' results already there
    QTest::addColumn<int>("nNamed");
    QTest::addColumn<QString>("more");
    QTest::newRow("one") << 1 << 1 << QString();
    QTest::newRow("ten") << 10 << 10 << QString();
    // At most ten names are shown and the rest are counted: 12 existing results leave 12 - 10 = 2
    // for the closing line.
    QTest::newRow("twelve") << 12 << 10 << QStringLiteral("ほか 2 件");
}

void ApplyManyTest::existingResultsAreNamed()
{
    QFETCH(int, nExisting);
    QFETCH(int, nNamed);
    QFETCH(QString, more);
    std::vector<std::string> paths;
    QStringList results;
    for (int i = 0; i < 12; ++i) {
        // Two digits with a leading zero give p00 to p11, so order by name and order of choice are
        // the same, and the test does not tell which one the message follows.
        const QString strName = QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0'));
        QVERIFY(QFile::copy(Dir("photo.jpg"), Dir(strName + ".jpg")));
        paths.push_back(Path(strName + ".jpg"));
        results << Dir(strName + "m.jpg");
        if (i < nExisting)
            WriteFileBytes(results.back().toStdString(), "earlier work");
    }
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    SetFilesDialogAnswerer([&](const FileDialogRequest&) { return paths; });
    // Cancel ends the run at the question, so the twelve photos are not processed and one box is
    // all there is.
    g_answers.boxAnswers = {IDCANCEL};
    ChooseMenuItemSoon(QStringLiteral("複数の写真に適用..."));
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));

    QCOMPARE(g_answers.boxes.size(), size_t(1));
    // The text is compared line by line: the question, an empty line, the names in order, then the
    // count of the rest if there is one. Twelve existing results make 1 + 1 + 10 + 1 = 13 lines, a
    // single one makes 3.
    QStringList expected = {QStringLiteral("保存先に同じ名前のファイルが %1 個あります。上書きしますか？").arg(nExisting), QString()};
    expected << results.mid(0, nNamed);
    if (!more.isEmpty())
        expected << more;
    QCOMPARE(QString::fromStdString(g_answers.boxes[0].strText).split(u'\n'), expected);
}

LUMETTO_UI_TEST(apply_many, ApplyManyTest)

#include "apply_many_test.moc"
