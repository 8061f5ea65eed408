/*
 * Asks the user questions through Qt message boxes and file dialogs, unless an installed answerer
 * replies instead. The public Show functions look at their hook first and open a real dialog only
 * when that hook is empty. Message texts are translated before the hook is consulted, so an
 * answerer receives the words a user would read, while file requests reach it untouched and are
 * translated only while the Qt dialog is built. A cancelled file dialog travels back as an empty
 * list, which the single-file variant turns into an empty optional.
 */
#include "platform/common_dialogs.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFileInfo>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

#include "platform/translation.h"
#include "platform/win_types.h"

namespace {

// The hook lives inside the function, so it is constructed on first use and can be set from
// another file's static initialisation. The two hooks below follow the same pattern.
MessageBoxAnswerer& MessageBoxHook()
{
    static MessageBoxAnswerer hook;
    return hook;
}

FileDialogAnswerer& FileDialogHook()
{
    static FileDialogAnswerer hook;
    return hook;
}

FilesDialogAnswerer& FilesDialogHook()
{
    static FilesDialogAnswerer hook;
    return hook;
}

// Event filter for a box that must be answered. Without it Qt would take the lone No button as the
// escape button, and Escape would count as a No.
class CAnswerRequired : public QObject {
protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() == QEvent::Close) {
            // Swallowing the event is not enough: a close event starts out accepted, and
            // QWidget::close looks at that flag to decide whether to hide the window.
            pEvent->ignore();
            return true;
        }
        if (pEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(pEvent)->matches(QKeySequence::Cancel))
            return true;
        return QObject::eventFilter(pWatched, pEvent);
    }
};

// Expects texts that are already translated. Button types other than the two Yes/No ones end as a
// plain OK box, where buttonTexts is not used.
int RunMessageBox(const MessageBoxRequest& request)
{
    QMessageBox box(request.pParent);
    box.setWindowTitle(QString::fromStdString(request.strCaption));
    box.setText(QString::fromStdString(request.strText));
    switch (request.nType & MB_ICONMASK) {
    case MB_ICONERROR: box.setIcon(QMessageBox::Critical); break;
    case MB_ICONQUESTION: box.setIcon(QMessageBox::Question); break;
    case MB_ICONWARNING: box.setIcon(QMessageBox::Warning); break;
    case MB_ICONINFORMATION: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    const unsigned nButtons = request.nType & MB_BUTTONMASK;
    if (nButtons == MB_YESNO || nButtons == MB_YESNOCANCEL) {
        QPushButton* pYes = box.addButton(QMessageBox::Yes);
        QPushButton* pNo = box.addButton(QMessageBox::No);
        QPushButton* pCancel = nButtons == MB_YESNOCANCEL ? box.addButton(QMessageBox::Cancel) : nullptr;
        // The order here fixes the meaning of buttonTexts: 0 is Yes, 1 is No, 2 is Cancel. In a
        // Yes/No box the third slot is null, so a third text is skipped.
        QPushButton* const pButtons[3] = {pYes, pNo, pCancel};
        for (size_t i = 0; i < request.buttonTexts.size() && i < 3; ++i)
            if (pButtons[i])
                pButtons[i]->setText(QString::fromStdString(request.buttonTexts[i]));
        box.setDefaultButton((request.nType & MB_DEFBUTTON2) ? pNo : pYes);
        // A box without a Cancel button waits for an answer: Escape and the close box do nothing.
        CAnswerRequired answerRequired;
        if (pCancel)
            box.setEscapeButton(pCancel);
        else
            box.installEventFilter(&answerRequired);
        box.exec();
        return box.clickedButton() == pYes ? IDYES : box.clickedButton() == pNo ? IDNO : IDCANCEL;
    }
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    return IDOK;
}

// "a;b" as Qt writes it, "a b". "*.*" matches every name, one without a dot too.
QString QtPatterns(const std::string& strPattern)
{
    // Each part is trimmed and empty parts are dropped: "*.jpg; *.jpeg;" becomes "*.jpg *.jpeg".
    QStringList patterns;
    for (const QString& strOne : QString::fromStdString(strPattern).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        patterns << (strOne.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : strOne.trimmed());
    return patterns.join(QLatin1Char(' '));
}

// Returns the accepted paths, or an empty list on cancel. With bMany set, existing files are
// required whatever nFlags says.
std::vector<std::string> RunFileDialog(const FileDialogRequest& request, bool bMany)
{
    // Qt's own dialog, so that it looks and behaves the same on every desktop.
    QFileDialog dialog(request.pParent);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    if (!request.strTitle.empty())
        dialog.setWindowTitle(AfxText(request.strTitle));
    dialog.setAcceptMode(request.bOpen ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(bMany ? QFileDialog::ExistingFiles
                             : (request.nFlags & OFN_FILEMUSTEXIST) && request.bOpen ? QFileDialog::ExistingFile
                                                                                      : QFileDialog::AnyFile);
    // Qt's option is the negative of the flag: a missing OFN_OVERWRITEPROMPT switches the
    // confirmation off.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.nFlags & OFN_OVERWRITEPROMPT));
    dialog.setDefaultSuffix(QString::fromStdString(request.strDefExt));
    // Each entry shows its label alone; Qt takes the patterns from the trailing brackets.
    QStringList filters;
    // The label "JPG(*.jpg)" with pattern "*.jpg" gives "JPG(*.jpg) (*.jpg)". Qt hides only the
    // last bracket, so the label's own stays visible.
    for (const FileDialogFilter& filter : request.filters)
        filters << AfxText(filter.strLabel) + QStringLiteral(" (") +
                       QtPatterns(filter.strPattern) + QLatin1Char(')');
    dialog.setOption(QFileDialog::HideNameFilterDetails, true);
    dialog.setNameFilters(filters);
    const QFileInfo initial(QString::fromStdString(request.strFileName));
    dialog.setDirectory(initial.isAbsolute() ? initial.absolutePath() : QDir::currentPath());
    // A pattern as the initial name is shown as the filter already is; a name is proposed.
    if (!request.strFileName.empty() && !initial.fileName().contains(QLatin1Char('*')))
        dialog.selectFile(initial.fileName());
    if (request.onCurrentFile) {
        // The request is captured by reference, which holds because the dialog is local and
        // finishes before this function returns.
        QObject::connect(&dialog, &QFileDialog::currentChanged, &dialog, [&request](const QString& strPath) {
            request.onCurrentFile(strPath.toStdString());
        });
        // A name typed in full lands on its file too, before Return.
        if (auto* pName = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            QObject::connect(pName, &QLineEdit::textEdited, &dialog, [&request, &dialog](const QString& strText) {
                // A relative name is resolved against the directory being shown, not the process's
                // current one. Partial names are not files yet, so they trigger no callback.
                const QFileInfo typed(dialog.directory(), strText);
                if (!strText.isEmpty() && typed.isFile())
                    request.onCurrentFile(typed.absoluteFilePath().toStdString());
            });
    }
    std::vector<std::string> chosen;
    if (dialog.exec() != QDialog::Accepted)
        return chosen;
    for (const QString& strName : dialog.selectedFiles())
        chosen.push_back(strName.toStdString());
    return chosen;
}

}  // namespace

void SetFilesDialogAnswerer(FilesDialogAnswerer answerer)
{
    FilesDialogHook() = std::move(answerer);
}

void SetMessageBoxAnswerer(MessageBoxAnswerer answerer)
{
    MessageBoxHook() = std::move(answerer);
}

void SetFileDialogAnswerer(FileDialogAnswerer answerer)
{
    FileDialogHook() = std::move(answerer);
}

int ShowMessageBox(QWidget* pParent, const std::string& strText, const std::string& strCaption,
                   unsigned nType, const std::vector<std::string>& buttonTexts)
{
    // Translation comes before the hook check so that both branches work on the same request.
    MessageBoxRequest request{pParent, AfxText(strText).toStdString(), AfxText(strCaption).toStdString(), nType, {}};
    for (const std::string& strButton : buttonTexts)
        request.buttonTexts.push_back(AfxText(strButton).toStdString());
    if (MessageBoxHook())
        return MessageBoxHook()(request);
    return RunMessageBox(request);
}

std::optional<std::string> ShowFileDialog(const FileDialogRequest& request)
{
    if (FileDialogHook())
        return FileDialogHook()(request);
    const std::vector<std::string> chosen = RunFileDialog(request, false);
    if (chosen.empty())
        return std::nullopt;
    return chosen.front();
}

std::vector<std::string> ShowFilesDialog(const FileDialogRequest& request)
{
    if (FilesDialogHook())
        return FilesDialogHook()(request);
    return RunFileDialog(request, true);
}
