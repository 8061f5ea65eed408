// Opening, dropping and saving pictures, and what 保存 writes next to the batch tool.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSlider>

#include <cerrno>
#include <cstring>

#include "files/safe_file.h"
#include "res/resource.h"
#include "settings/app_settings.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"

// Drives the file commands as a user would, with clicks, keys and drops on a real dialog, and
// checks the engine, the files written and the dialogs asked for. Answers are queued in g_answers
// before the action that needs them, and each request is recorded there, so the expected counts
// grow through a test. Stored settings have to be written before OpenDialog() for the window to
// start with them. Two tests also run the batch tool on the same input and require its file to
// match the window's byte for byte.
class FileCommandsTest : public WindowFixture {
    Q_OBJECT

private slots:
    void openDerivesTheNameFirst();
    void openWithoutADotDecodesNothing();
    void dropTakesTheFirstFileAndDecodesFirst();
    void dropOfATextFileAfterAPicture();
    void editsLeaveDropsToTheWindow();
    void saveTwiceInTheConfirmedFolder();
    void failedSaveIsReported();
    void storedQualityFiveShowsFifty();
    void enterSavesAndEscapeExits();
    void savingOverTheOpenPhotoAsksFirst();
    void qualityOutsideOneToHundredSavesNothing_data();
    void qualityOutsideOneToHundredSavesNothing();
    void commandKeysGoThroughTheButtons();
    void windowSavesWhatTheBatchToolWrites_data();
    void windowSavesWhatTheBatchToolWrites();
    void portraitOpensUprightAndSavesAsTheBatchTool();
    void unsavedChangesShowUntilSaved();
};

void FileCommandsTest::openDerivesTheNameFirst()
{
    CRetouchDlg& dlg = OpenDialog();
    g_answers.fileAnswers = {Path("photo.jpg")};
    Click(IDC_OPEN);
    QCOMPARE(g_answers.files.size(), size_t(1));
    // Used only before the next Click, which records another request and may move the elements
    // this refers to.
    const FileDialogRequest& request = g_answers.files[0];
    QVERIFY(request.bOpen);
    QCOMPARE(request.strDefExt, std::string("jpg"));
    QCOMPARE(request.strFileName, std::string("*.jpg"));
    // Every format the window opens, together first, then each alone, then every file.
    const std::string strAll = "*.jpg;*.jpeg;*.heic;*.heif;*.hif;*.avif;*.png;*.webp;*.tif;*.tiff;*.bmp;*.ppm";
    const std::vector<FileDialogFilter> expected = {
        {"すべての画像(" + strAll + ")", strAll},
        {"JPG(*.jpg;*.jpeg)", "*.jpg;*.jpeg"},
        {"HEIC/HEIF(*.heic;*.heif;*.hif;*.avif)", "*.heic;*.heif;*.hif;*.avif"},
        {"PNG(*.png)", "*.png"},
        {"WebP(*.webp)", "*.webp"},
        {"TIFF(*.tif;*.tiff)", "*.tif;*.tiff"},
        {"BMP/PPM(*.bmp;*.ppm)", "*.bmp;*.ppm"},
        {"全て(*.*)", "*.*"},
    };
    // The sizes are compared first, since the loop indexes both lists by the length of expected.
    QCOMPARE(request.filters.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        QCOMPARE(request.filters[i].strLabel, expected[i].strLabel);
        QCOMPARE(request.filters[i].strPattern, expected[i].strPattern);
    }
    QVERIFY(request.nFlags & OFN_FILEMUSTEXIST);
    QVERIFY(!(request.nFlags & OFN_OVERWRITEPROMPT));
    // The proposed name is the opened path with an "m" before the extension: photo.jpg gives
    // photom.jpg in the same folder.
    QCOMPARE(dlg.m_strOutName, Path("photom.jpg"));
    QVERIFY(dlg.GetDlgItem(IDC_HINT)->isHidden());
    QCOMPARE(dlg.m_engine.m_nWidth, 32);  // reduced by the default 1/2

    // A text file named .jpg: the decode error, yet the name is derived (so Exit asks).
    QFile text(Dir("a.jpg"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    g_answers.fileAnswers = {Path("a.jpg")};
    Click(IDC_OPEN);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("Lumettoで開ける画像ではないか、読み込みに失敗しました（JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM）。"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_OK | MB_ICONERROR);
    QCOMPARE(dlg.m_strOutName, Path("am.jpg"));
}

void FileCommandsTest::openWithoutADotDecodesNothing()
{
    CRetouchDlg& dlg = OpenDialog();
    // The bytes are those of a good JPEG, so nothing but the name can keep it from being decoded.
    QVERIFY(QFile::copy(Dir("photo.jpg"), Dir("nodot")));
    // Guards the premise of the test: a dot in a folder name would count as well, as the drop of
    // 旅行.2007/photo shows.
    QVERIFY(!Dir("nodot").contains(u'.'));
    g_answers.fileAnswers = {Path("nodot")};
    Click(IDC_OPEN);
    QVERIFY(g_answers.boxes.empty());
    QCOMPARE(dlg.m_engine.m_nHeight, 0);
    // The path is remembered although nothing was decoded, which is what lets the change of
    // reduction below load the file.
    QCOMPARE(dlg.m_strPath, Path("nodot"));
    QVERIFY(dlg.m_strOutName.empty());
    QVERIFY(!dlg.GetDlgItem(IDC_HINT)->isHidden());

    // A change of the reduction decodes it, and the name stays as it was.
    QComboBox* pReduce = Item<QComboBox>(IDC_REDUCE);
    pReduce->setFocus();
    // A key takes the user's route through the box. In Qt, setCurrentIndex() would not emit
    // activated().
    QTest::keyClick(pReduce, Qt::Key_Down);
    QCOMPARE(pReduce->currentText(), QStringLiteral("1/4"));
    QCOMPARE(AppSettings.CompressDenom, 4);
    // The same photo is 32 wide at 1/2 and 16 at 1/4.
    QCOMPARE(dlg.m_engine.m_nWidth, 16);
    QVERIFY(dlg.m_strOutName.empty());
    QVERIFY(dlg.GetDlgItem(IDC_HINT)->isHidden());
}

void FileCommandsTest::dropTakesTheFirstFileAndDecodesFirst()
{
    CRetouchDlg& dlg = OpenDialog();
    QVERIFY(QDir().mkpath(Dir("旅行.2007")));
    QVERIFY(WriteTestJpeg(Path("旅行.2007/photo"), 40, 30));
    QVERIFY(WriteTestJpeg(Path("second.jpg"), 80, 60));
    // The three files differ in width, so the engine shows which one was taken: at 1/2 the first
    // gives 20, second.jpg would give 40 and photo.jpg 32.
    SendDrop(&dlg, {QUrl::fromLocalFile(Dir("旅行.2007/photo")), QUrl::fromLocalFile(Dir("second.jpg")),
                    QUrl::fromLocalFile(Dir("photo.jpg"))});
    QVERIFY(g_answers.boxes.empty());
    QCOMPARE(dlg.m_strPath, Path("旅行.2007/photo"));
    // Cut at the last dot of the whole path, which lies in the folder name, so the proposed name
    // falls beside the folder and not inside it.
    QCOMPARE(dlg.m_strOutName, Path("旅行m.jpg"));
    QCOMPARE(dlg.m_engine.m_nWidth, 20);
}

void FileCommandsTest::dropOfATextFileAfterAPicture()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QFile text(Dir("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();
    LoadByDrop(QStringLiteral("notes.txt"));
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].nType, MB_OK | MB_ICONERROR);
    // A drop derives the name only after a successful decode. The path therefore moves on to the
    // text file while the output name still belongs to the earlier picture.
    QCOMPARE(dlg.m_strPath, Path("notes.txt"));
    QCOMPARE(dlg.m_strOutName, Path("photom.jpg"));
}

void FileCommandsTest::editsLeaveDropsToTheWindow()
{
    OpenDialog();
    // A QLineEdit accepts drops by default and would take a dropped file as text, so the window
    // would never see it.
    for (int nId : {IDC_EDIT1, IDC_EDIT2, IDC_EDIT3})
        QVERIFY(!Item<QLineEdit>(nId)->acceptDrops());
    // An editable combo box holds a line edit of its own, a separate widget with its own setting,
    // so both are checked.
    QVERIFY(!Item<QComboBox>(IDC_QUALITY)->lineEdit()->acceptDrops());
    QVERIFY(!Item<QComboBox>(IDC_QUALITY)->acceptDrops());
    QVERIFY(m_pDlg->acceptDrops());
}

void FileCommandsTest::saveTwiceInTheConfirmedFolder()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QVERIFY(QDir().mkpath(Dir("out")));
    // Typed into the box without touching the settings. The save is what carries 75 over into
    // AppSettings.CompressRate.
    Item<QComboBox>(IDC_QUALITY)->setEditText(QStringLiteral("75"));
    // One answer for each of the two saves, taken in this order.
    g_answers.fileAnswers = {Path("out/first.jpg"), Path("out/second.jpg")};
    Click(IDOK);
    QCOMPARE(g_answers.files.size(), size_t(1));
    QVERIFY(!g_answers.files[0].bOpen);
    // The first proposal is the full path derived when the picture was loaded.
    QCOMPARE(g_answers.files[0].strFileName, Path("photom.jpg"));
    QVERIFY(QFile::exists(Dir("out/first.jpg")));
    // After a save only the bare name is kept, without its folder, and the next dialog proposes
    // just that.
    QCOMPARE(dlg.m_strOutName, std::string("first.jpg"));
    QCOMPARE(AppSettings.CompressRate, 75);
    Click(IDOK);
    QCOMPARE(g_answers.files[1].strFileName, std::string("first.jpg"));
    QVERIFY(QFile::exists(Dir("out/second.jpg")));
    QVERIFY(g_answers.boxes.empty());
}

void FileCommandsTest::failedSaveIsReported()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QVERIFY(QDir().mkpath(Dir("taken.jpg")));  // a folder where the file should go
    g_answers.fileAnswers = {Path("taken.jpg")};
    Click(IDOK);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    // The message says why, on its second line.
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルの保存に失敗しました。\ncannot put the result in place: ") +
                                             std::strerror(EISDIR));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    QCOMPARE(g_answers.boxes[0].nType, MB_OK | MB_ICONERROR);
    // The name chosen in the dialog is taken over even though the save failed.
    QCOMPARE(dlg.m_strOutName, std::string("taken.jpg"));

    // A save over a photo that fails on its way to the disk leaves that photo as it was
    // and nothing beside it.
    WriteFileBytes(Path("other.jpg"), "the photo before");
    // Hidden entries are listed as well, so a temporary file left behind would show up in the
    // comparison below.
    const QStringList before = QDir(m_pDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // The hook returns the error a step should fail with, and 0 lets the step go ahead. Only the
    // sync to disk fails here.
    SetSafeFileFaultHook([](SafeFileStep step) { return step == SafeFileStep::Sync ? EIO : 0; });
    g_answers.fileAnswers = {Path("other.jpg")};
    Click(IDOK);
    // Removed before the checks: a failing QCOMPARE leaves the function at once, and a hook still
    // in place would break later saves.
    SetSafeFileFaultHook(nullptr);
    QCOMPARE(g_answers.boxes.size(), size_t(2));
    QVERIFY(g_answers.boxes[1].strText.find(std::strerror(EIO)) != std::string::npos);
    QCOMPARE(ReadFileBytes(Path("other.jpg")), std::string("the photo before"));
    QCOMPARE(QDir(m_pDir->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

void FileCommandsTest::storedQualityFiveShowsFifty()
{
    m_pApp->WriteProfileInt(kSection, "CompressRate", 5);
    // 3 matches no entry of the reduction list, so the box starts with nothing selected, index -1.
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 3);
    OpenDialog();
    QCOMPARE(Item<QComboBox>(IDC_QUALITY)->currentText(), QStringLiteral("50"));
    QCOMPARE(Item<QComboBox>(IDC_REDUCE)->currentIndex(), -1);
    // Showing 50 does not change the setting in memory. It is closing the window that writes the
    // displayed values back: 50 for the quality, and 0 for a reduction with no selection.
    QCOMPARE(AppSettings.CompressRate, 5);
    const QString strText = CloseDialog();
    QVERIFY(strText.contains(QStringLiteral("CompressRate=50")));
    QVERIFY(strText.contains(QStringLiteral("CompressDenom=0")));
}

void FileCommandsTest::enterSavesAndEscapeExits()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QLineEdit* pEdit = Item<QLineEdit>(IDC_EDIT1);
    pEdit->setFocus();
    QTest::keyClick(pEdit, Qt::Key_Return);
    QCOMPARE(g_answers.files.size(), size_t(1));
    QVERIFY(!g_answers.files[0].bOpen);
    // Qt has separate codes for the main Return key and the keypad Enter. Both have to save, from
    // a plain edit as well as from the one inside the quality box.
    QTest::keyClick(Item<QComboBox>(IDC_QUALITY)->lineEdit(), Qt::Key_Enter);
    QCOMPARE(g_answers.files.size(), size_t(2));

    // No answer is queued for this question, so the window has to stay open. The second Escape
    // gets a yes and closes it.
    QTest::keyClick(pEdit, Qt::Key_Escape);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルを保存しましたか？このまま終了してよろしいですか？"));
    QVERIFY(!dlg.isHidden());
    g_answers.boxAnswers = {IDYES};
    QTest::keyClick(pEdit, Qt::Key_Escape);
    QVERIFY(dlg.isHidden());
    // Escape ends the dialog with the same result as its cancel button.
    QCOMPARE(dlg.ModalResult(), IDCANCEL);
}

void FileCommandsTest::savingOverTheOpenPhotoAsksFirst()
{
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    const std::string strOriginal = ReadFileBytes(Path("photo.jpg"));
    // Under another spelling of its name, refused: the photo stays as it was.
    g_answers.fileAnswers = {Dir("./photo.jpg").toStdString()};
    Click(IDOK);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    // MB_DEFBUTTON2 puts the default on No, so a stray Enter does not replace the photo.
    QCOMPARE(g_answers.boxes[0].nType, MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    QCOMPARE(ReadFileBytes(Path("photo.jpg")), strOriginal);
    // Confirmed: replaced.
    g_answers.fileAnswers = {Path("photo.jpg")};
    g_answers.boxAnswers = {IDYES};
    Click(IDOK);
    QCOMPARE(g_answers.boxes.size(), size_t(2));
    // The result is half the size and newly compressed, so a replaced file cannot have the old
    // bytes.
    QVERIFY(ReadFileBytes(Path("photo.jpg")) != strOriginal);
    // Any other file is saved over without a question, as always.
    WriteFileBytes(Path("other.jpg"), "old");
    g_answers.fileAnswers = {Path("other.jpg")};
    Click(IDOK);
    // Still two boxes in all: the third save added none.
    QCOMPARE(g_answers.boxes.size(), size_t(2));
    QVERIFY(ReadFileBytes(Path("other.jpg")) != "old");
}

void FileCommandsTest::qualityOutsideOneToHundredSavesNothing_data()
{
    // Each row is a text put into the editable quality box. Only a whole number from 1 to 100 may
    // pass, and the entire text has to be that number.
    QTest::addColumn<QString>("strQuality");
    QTest::newRow("letters") << "abc";
    QTest::newRow("a fraction") << "5.5";     // not 5
    QTest::newRow("letters after") << "55abc";  // not 55
    QTest::newRow("above") << "150";
    QTest::newRow("zero") << "0";
    QTest::newRow("empty") << "";
}

void FileCommandsTest::qualityOutsideOneToHundredSavesNothing()
{
    QFETCH(QString, strQuality);
    OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    QComboBox* pQuality = Item<QComboBox>(IDC_QUALITY);
    pQuality->setEditText(strQuality);
    // Queued although it must stay unused: if the quality check let the value through, the save
    // would have a path to write to and q.jpg would appear.
    g_answers.fileAnswers = {Path("q.jpg")};
    Click(IDOK);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("1 から 100 までの整数を入力してください。"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    // The mask leaves only the icon bits, so the buttons are not checked here.
    QCOMPARE(g_answers.boxes[0].nType & MB_ICONMASK, MB_ICONWARNING);
    // The quality is checked before the file dialog is shown, so nobody picks a name for a save
    // that cannot happen.
    QVERIFY(g_answers.files.empty());
    QVERIFY(!QFile::exists(Dir("q.jpg")));
    // The focus goes to the box with the wrong value, ready for a correction.
    QCOMPARE(m_pDlg->focusWidget(), pQuality);
}

void FileCommandsTest::commandKeysGoThroughTheButtons()
{
    CRetouchDlg& dlg = OpenDialog();
    QLineEdit* pEdit = Item<QLineEdit>(IDC_EDIT1);
    // The shortcuts have to work while a text field has the focus, which is where the keys are
    // sent.
    pEdit->setFocus();
    g_answers.fileAnswers = {Path("photo.jpg")};
    QTest::keyClick(pEdit, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(g_answers.files.size(), size_t(1));
    QVERIFY(g_answers.files[0].bOpen);
    QCOMPARE(dlg.m_engine.m_nWidth, 32);
    QTest::keyClick(pEdit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(g_answers.files.size(), size_t(2));
    QVERIFY(!g_answers.files[1].bOpen);
    // The field still holds its starting text, so neither shortcut left a letter in it.
    QCOMPARE(pEdit->text(), QStringLiteral("50"));
    // 終了's question, answered いいえ: the window stays.
    QTest::keyClick(pEdit, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルを保存しましたか？このまま終了してよろしいですか？"));
    QVERIFY(!dlg.isHidden());
}

void FileCommandsTest::windowSavesWhatTheBatchToolWrites_data()
{
    // Each row gives the same settings twice, as stored numbers for the window and as one effect
    // argument for the batch tool. "Edge=30" and "Depth=70", for example, correspond to
    // "pencil:30,70".
    QTest::addColumn<int>("nButton");
    QTest::addColumn<QStringList>("stored");  // "Key=Value" before the window starts
    QTest::addColumn<QString>("strEffect");   // the same settings for the batch tool
    QTest::newRow("sharp") << int(IDC_SHARP) << QStringList{"Sharp=80"} << "sharp:80";
    QTest::newRow("pencil") << int(IDC_PENCIL) << QStringList{"Edge=30", "Depth=70"} << "pencil:30,70";
    QTest::newRow("soft") << int(IDC_SOFT) << QStringList{} << "soft";
    // A negative hue, which SetParams refuses and the stored setting still carries.
    QTest::newRow("saturation") << int(IDC_SATURATION) << QStringList{"Hue=-40", "Saturation=-20", "Value=30"}
                                << "saturation:-40,-20,30";
    QTest::newRow("auto") << int(IDC_AUTO) << QStringList{} << "auto";
    QTest::newRow("frame 3") << int(IDC_FRAME) << QStringList{"FrameMode=3"} << "frame:3";
    QTest::newRow("frame 6") << int(IDC_FRAME) << QStringList{"FrameMode=6"} << "frame:6";
    QTest::newRow("frame 7") << int(IDC_FRAME) << QStringList{"FrameMode=7"} << "frame:7";
    QTest::newRow("glass") << int(IDC_GLASS) << QStringList{"MosaicMode=2", "MosaicRate=60"} << "glass:2,60";
}

void FileCommandsTest::windowSavesWhatTheBatchToolWrites()
{
    QFETCH(int, nButton);
    QFETCH(QStringList, stored);
    QFETCH(QString, strEffect);
    // Both sides are odd, so halving them leaves a remainder and the two programs have to round
    // alike as well.
    QVERIFY(WriteTestJpeg(Path("in.jpg"), 203, 151));
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 2);
    m_pApp->WriteProfileInt(kSection, "CompressRate", 75);
    for (const QString& strPair : stored) {
        // "Hue=-40" splits into the key "Hue" and the text "-40", which toInt() reads with its
        // sign.
        const QStringList pair = strPair.split('=');
        m_pApp->WriteProfileInt(kSection, pair[0].toStdString(), pair[1].toInt());
    }
    // The same seed as --seed 7 below. With different seeds, the effects that draw random numbers
    // could not give equal files.
    OpenDialog(7u);
    Click(nButton);
    // The click's reprocessing finds no picture yet; the drop then processes once, as the
    // batch tool does, so the dotted frames draw the same numbers.
    QCoreApplication::processEvents();
    LoadByDrop(QStringLiteral("in.jpg"));
    g_answers.fileAnswers = {Path("window.jpg")};
    Click(IDOK);
    QVERIFY(g_answers.boxes.empty());

    QProcess batch;
    // -r 2 and -q 75 repeat the CompressDenom and CompressRate stored for the window above.
    batch.start(QStringLiteral(LUMETTO_BATCH),
                {"-r", "2", "-q", "75", "-e", strEffect, "--seed", "7", "-o", Dir("batch.jpg"), Dir("in.jpg")});
    QVERIFY(batch.waitForFinished(30000));
    QCOMPARE(batch.exitCode(), 0);
    QFile window(Dir("window.jpg"));
    QFile batchFile(Dir("batch.jpg"));
    QVERIFY(window.open(QIODevice::ReadOnly));
    QVERIFY(batchFile.open(QIODevice::ReadOnly));
    const QByteArray windowBytes = window.readAll();
    // Two empty files would compare equal, so the window's output first has to have some
    // substance.
    QVERIFY(windowBytes.size() > 100);
    QVERIFY(windowBytes == batchFile.readAll());
}

void FileCommandsTest::portraitOpensUprightAndSavesAsTheBatchTool()
{
    // A phone portrait: stored 160 × 120 with orientation 6, a colour profile, a date, XMP.
    PhotoParts parts;
    // Orientation 6 means the stored picture has to be turned a quarter clockwise to stand
    // upright, so 160 × 120 becomes 120 × 160.
    parts.strExif = PhoneExif(false, 6, 160, 120);
    parts.strIcc = P3LikeProfile();
    parts.strXmp = XmpPacket(6, true);
    // Red grows with x and green with y, so a turn in the wrong direction would change the pixels.
    // The largest values, 159 and 238, still fit in a byte.
    WritePhotoJpeg(Path("portrait.jpg"), 160, 120, [](int x, int y) { return Rgb{uint8_t(x), uint8_t(2 * y), 90}; },
                   parts);
    // A denominator of 1 keeps the full size, so the sides checked below are the picture's own,
    // merely swapped.
    m_pApp->WriteProfileInt(kSection, "CompressDenom", 1);
    OpenDialog();
    LoadByDrop(QStringLiteral("portrait.jpg"));
    QCOMPARE(m_pDlg->m_engine.m_nWidth, 120);
    QCOMPARE(m_pDlg->m_engine.m_nHeight, 160);
    g_answers.fileAnswers = {Path("window.jpg")};
    Click(IDOK);
    QVERIFY(g_answers.boxes.empty());

    QProcess batch;
    // The window keeps its starting effect and quality in this test, so sharp:50 and -q 60 have to
    // name those same values.
    batch.start(QStringLiteral(LUMETTO_BATCH),
                {"-r", "1", "-q", "60", "-e", "sharp:50", "-o", Dir("batch.jpg"), Dir("portrait.jpg")});
    QVERIFY(batch.waitForFinished(30000));
    QCOMPARE(batch.exitCode(), 0);
    const std::string window = ReadFileBytes(Path("window.jpg"));
    QVERIFY(window.size() > 100);
    QVERIFY(window == ReadFileBytes(Path("batch.jpg")));
    // Upright, with the profile and the date.
    const std::vector<std::string> app1 = SegmentsOf(window, 0xE1);
    QVERIFY(!app1.empty());
    // The length is given because the literal contains null bytes, at which a plain conversion
    // would stop. The expected block has orientation 1 and the swapped sides: the pixels are
    // already turned, and a tag still at 6 would make viewers turn them again.
    QVERIFY(app1[0] == std::string("Exif\0\0", 6) + PhoneExif(false, 1, 120, 160, false));
    // APP2 is where a JPEG carries its colour profile. The segments have to come through the save
    // unchanged.
    QVERIFY(SegmentsOf(window, 0xE2) == SegmentsOf(ReadFileBytes(Path("portrait.jpg")), 0xE2));

    // Chosen in the window menu, a bare file: what the batch tool writes with --strip.
    ChooseMenuItemSoon(QStringLiteral("保存時にメタデータをすべて除く(&M)"));
    m_pDlg->TrackSystemMenu(m_pDlg->mapToGlobal(QPoint(10, 10)));
    g_answers.fileAnswers = {Path("window-bare.jpg")};
    Click(IDOK);
    // The same QProcess can be started again because its first run has finished.
    batch.start(QStringLiteral(LUMETTO_BATCH), {"-r", "1", "-q", "60", "-e", "sharp:50", "--strip", "-o",
                                                Dir("batch-bare.jpg"), Dir("portrait.jpg")});
    QVERIFY(batch.waitForFinished(30000));
    QCOMPARE(batch.exitCode(), 0);
    const std::string bare = ReadFileBytes(Path("window-bare.jpg"));
    QVERIFY(bare == ReadFileBytes(Path("batch-bare.jpg")));
    // Taking the metadata segments out of the earlier save gives the same bytes, so the option
    // leaves the picture data alone.
    QVERIFY(bare == WithoutApp1App2(window));
}

void FileCommandsTest::unsavedChangesShowUntilSaved()
{
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("photo.jpg"));
    // Opened: nothing to save yet; the title has the place where "*" shows.
    QVERIFY(!dlg.isWindowModified());
    QVERIFY(dlg.windowTitle().contains(QStringLiteral("photo.jpg[*]")));
    TypeInto(IDC_EDIT1, QStringLiteral("30"));
    // Moving the focus away ends the edit. A QLineEdit reports editingFinished when it loses the
    // focus, not after each character.
    Item<QSlider>(IDC_SLIDER1)->setFocus();
    QVERIFY(dlg.isWindowModified());

    // Saved: the title says where, without a click, until the next change.
    g_answers.fileAnswers = {Path("saved.jpg")};
    Click(IDOK);
    QVERIFY(QFile::exists(Dir("saved.jpg")));
    QVERIFY(!dlg.isWindowModified());
    QVERIFY2(dlg.windowTitle().endsWith(QStringLiteral(" — saved.jpg に保存しました")), qPrintable(dlg.windowTitle()));
    QVERIFY(g_answers.boxes.empty());
    TypeInto(IDC_EDIT1, QStringLiteral("40"));
    Item<QSlider>(IDC_SLIDER1)->setFocus();
    QVERIFY(dlg.isWindowModified());
    QVERIFY(!dlg.windowTitle().contains(QStringLiteral("保存しました")));
    // An effect switched without carrying over, and a new reduction, change the picture too.
    g_answers.fileAnswers = {Path("saved.jpg")};
    Click(IDOK);
    QVERIFY(!dlg.isWindowModified());
    // Answers No to the question that switching the effect raises. The picture counts as changed
    // all the same.
    g_answers.boxAnswers = {IDNO};
    Click(IDC_PENCIL);
    QVERIFY(dlg.isWindowModified());

    // The exit question is the one it always was, asked whatever the state.
    g_answers.boxes.clear();
    g_answers.boxAnswers = {IDNO};
    Click(IDCANCEL);
    QCOMPARE(g_answers.boxes.size(), size_t(1));
    QCOMPARE(g_answers.boxes[0].strText, std::string("ファイルを保存しましたか？このまま終了してよろしいですか？"));
    QCOMPARE(g_answers.boxes[0].strCaption, std::string("通知"));
    // Compared in full: this question has plain Yes and No buttons, without the icon and the
    // second default button of the overwrite warning.
    QCOMPARE(g_answers.boxes[0].nType, unsigned(MB_YESNO));
}

LUMETTO_UI_TEST(file_commands, FileCommandsTest)

#include "file_commands_test.moc"
