// The recorded steps and the recipe that repeats them.
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QTimer>

#include <map>

#include "res/resource.h"
#include "settings/effect_params.h"
#include "tests/support/photo_files.h"
#include "tests/support/test_files.h"
#include "tests/ui/window_fixture.h"

// Checks that the steps a window records can be written as a recipe that makes the batch tool
// produce the same JPEG, byte for byte. One test builds each data row in the window by clicking
// effect buttons, list items and boxes, saves the recipe and the picture, and runs the batch tool
// on the same input. The other does this for the two menu choices about what a saved file keeps.
// Dialog answers are queued in g_answers before the action that asks for them, and processEvents()
// lets each change be processed before the next.
class StepRecordTest : public WindowFixture {
    Q_OBJECT

private slots:
    void recipeReplaysTheWindowByteForByte_data();
    void recipeReplaysTheWindowByteForByte();
    void recipeCarriesTheSaveChoices();
};

void StepRecordTest::recipeReplaysTheWindowByteForByte_data()
{
    QTest::addColumn<QStringList>("steps");  // as the batch tool names them; set in the window
    for (const char* pszEffect : {"sharp:70", "pencil:30,80", "soft", "saturation:-30,60,-20", "auto", "frame:2",
                                  "frame:6", "frame:7", "glass:0,70"})
        QTest::newRow(pszEffect) << QStringList{QString::fromUtf8(pszEffect)};
    QTest::newRow("glass, dotted frame, sharp") << QStringList{"glass:2,60", "frame:7", "sharp:20"};
    QTest::newRow("dotted frame, glass, glass") << QStringList{"frame:6", "glass:1,40", "glass:0,90"};
    QTest::newRow("saturation, pencil, frame") << QStringList{"saturation:90,-50,30", "pencil:60,40", "frame:5"};
}

void StepRecordTest::recipeReplaysTheWindowByteForByte()
{
    QFETCH(QStringList, steps);
    const std::map<std::string, int> buttons = {{"sharp", IDC_SHARP}, {"pencil", IDC_PENCIL}, {"soft", IDC_SOFT},
                                                {"saturation", IDC_SATURATION}, {"auto", IDC_AUTO},
                                                {"frame", IDC_FRAME}, {"glass", IDC_GLASS}};
    const int kEdits[3] = {IDC_EDIT1, IDC_EDIT2, IDC_EDIT3};
    QVERIFY(WriteTestJpeg(Path("in.jpg"), 203, 151));
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("in.jpg"));
    // Assigning the queue, rather than adding to it, leaves exactly one answer for the question
    // this step's click raises. Loading the picture has already recorded one step; No at step 0
    // replaces it, and each Yes adds one, so three steps end as three records.
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList parts = steps[i].split(':');
        const std::string strName = parts[0].toStdString();
        const QStringList values = parts.size() > 1 ? parts[1].split(',') : QStringList();
        g_answers.boxAnswers = {i == 0 ? IDNO : IDYES};  // later steps carry the picture over
        Click(buttons.at(strName));
        QCoreApplication::processEvents();
        // The lookup follows the click because, except for sharp, it uses the effect number that
        // the click left in the engine. The parameter's slot then decides where a value goes: for
        // "frame:7" the 7 is a row to click in the kind list, while a number goes to the box
        // kEdits[nSlot].
        const EffectParams* pEffect = FindEffectParams(buttons.at(strName) == IDC_SHARP ? EFFECT_SHARP : dlg.m_engine.m_nType);
        for (int k = 0; k < values.size(); ++k) {
            const EffectParam& param = pEffect->params[size_t(k)];
            if (param.nSlot == SLOT_KIND) {
                QListWidget* pList = Item<QListWidget>(IDC_KINDLIST);
                QTest::mouseClick(pList->viewport(), Qt::LeftButton, {},
                                  pList->visualItemRect(pList->item(values[k].toInt())).center());
            } else {
                QLineEdit* pEdit = Item<QLineEdit>(kEdits[param.nSlot]);
                pEdit->setFocus();
                pEdit->setText(values[k]);  // as pasted: one change
            }
            QCoreApplication::processEvents();
        }
        // A second may pass between the glass passes: each keeps its own seed.
        if (strName == "glass")
            QTest::qWait(600);
    }
    const std::vector<EffectStep> recorded = dlg.RecordedSteps();
    QCOMPARE(recorded.size(), size_t(steps.size()));

    // Saved through the window menu, then the picture through 保存.
    g_answers.fileAnswers = {Path("recipe.txt"), Path("window.jpg")};
    // The timer has to be started before TrackSystemMenu(), which returns only once the menu is
    // closed; the callback runs while the menu is open. Saving the recipe takes the first queued
    // file name, which leaves window.jpg for the click on IDOK.
    QTimer::singleShot(100, [] {
        if (auto* pMenu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* pAction : pMenu->actions())
                if (pAction->text() == QStringLiteral("レシピを保存..."))
                    pAction->trigger();
            pMenu->close();
        }
    });
    dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
    QCOMPARE(g_answers.files.size(), size_t(1));
    QCOMPARE(g_answers.files[0].strFileName, Path("inm.txt"));
    Click(IDOK);
    QVERIFY(g_answers.boxes.size() == size_t(steps.size()));  // the carry-over questions only

    const QString strRecipe = ReadText(Dir("recipe.txt"));
    for (const QString& strStep : steps)
        QVERIFY2(strRecipe.contains(QStringLiteral("-e ") + strStep), qPrintable(strRecipe));
    QVERIFY2(strRecipe.contains(QStringLiteral("\n-r 2\n-q 60\n")), qPrintable(strRecipe));
    QProcess batch;
    // No effect, reduction, quality or seed is given here, so whatever the batch tool needs to
    // reach the same bytes has to come from recipe.txt.
    batch.start(QStringLiteral(LUMETTO_BATCH), {"--recipe", Dir("recipe.txt"), "-o", Dir("batch.jpg"), Dir("in.jpg")});
    QVERIFY(batch.waitForFinished(30000));
    QCOMPARE(batch.exitCode(), 0);
    const std::string strWindow = ReadFileBytes(Path("window.jpg"));
    // Rules out two empty reads, which would compare as equal.
    QVERIFY(strWindow.size() > 100);
    QVERIFY2(strWindow == ReadFileBytes(Path("batch.jpg")), qPrintable(strRecipe));

    // A new picture starts a new list.
    LoadByDrop(QStringLiteral("in.jpg"));
    // One and not zero: opening a picture already applies the current effect, and that counts as
    // the first step.
    QCOMPARE(dlg.RecordedSteps().size(), size_t(1));
}

// A photo with a position: the recipe leaves it out when the window's save does.
void StepRecordTest::recipeCarriesTheSaveChoices()
{
    PhotoParts parts;
    parts.strExif = PhoneExif(false, 1, 96, 64);
    parts.strXmp = XmpPacket(1, true);
    WritePhotoJpeg(Path("gps.jpg"), 96, 64, [](int x, int y) { return Rgb{uint8_t(x * 3), uint8_t(y * 4), 90}; }, parts);
    CRetouchDlg& dlg = OpenDialog();
    LoadByDrop(QStringLiteral("gps.jpg"));
    const struct {
        const char* pszMenuItem;
        const char* pszOption;
    } choices[] = {{"保存時に位置情報(GPS)を除く(&G)", "--strip-gps"}, {"保存時にメタデータをすべて除く(&M)", "--strip"}};
    for (const auto& choice : choices) {
        ChooseMenuItemSoon(QString::fromUtf8(choice.pszMenuItem));
        dlg.TrackSystemMenu(dlg.mapToGlobal(QPoint(10, 10)));
        // Dropping the two dashes gives file names such as strip-gps.txt and strip-window.jpg, so
        // the two rounds don't overwrite each other's files.
        const QString strName = QString::fromLatin1(choice.pszOption).mid(2);
        const std::string strRecipe = dlg.RecipeText();
        // The line breaks on both sides matter in the second round: without them "--strip" would
        // also be found inside "--strip-gps".
        QVERIFY2(strRecipe.find(std::string("\n") + choice.pszOption + "\n") != std::string::npos, strRecipe.c_str());
        WriteFileBytes(Path(strName + ".txt"), strRecipe);
        g_answers.fileAnswers = {Path(strName + "-window.jpg")};
        Click(IDOK);
        QProcess batch;
        batch.start(QStringLiteral(LUMETTO_BATCH),
                    {"--recipe", Dir(strName + ".txt"), "-o", Dir(strName + "-batch.jpg"), Dir("gps.jpg")});
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitCode(), 0);
        const std::string strWindow = ReadFileBytes(Path(strName + "-window.jpg"));
        QVERIFY(strWindow.find(std::string("48,51")) == std::string::npos);
        QVERIFY(strWindow == ReadFileBytes(Path(strName + "-batch.jpg")));
    }
}

LUMETTO_UI_TEST(step_record, StepRecordTest)

#include "step_record_test.moc"
