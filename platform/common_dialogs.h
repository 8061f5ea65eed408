// Message boxes and file choosers: the one seam where a person would have to answer.
// Tests install their own answerers; the program gets Qt's dialogs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QWidget;

struct MessageBoxRequest {
    QWidget* pParent;
    std::string strText;
    std::string strCaption;
    unsigned nType;  // MB_ buttons | MB_ icon | MB_DEFBUTTON2
    // The buttons' own words in place of the standard ones, in order (translated); empty:
    // the standard words.
    std::vector<std::string> buttonTexts;
};

struct FileDialogFilter {
    std::string strLabel;    // "JPG(*.jpg)"
    std::string strPattern;  // "*.jpg"
};

struct FileDialogRequest {
    QWidget* pParent;
    bool bOpen;
    std::string strDefExt;
    std::string strFileName;  // initial name: a pattern, a bare name or a full path
    std::vector<FileDialogFilter> filters;
    unsigned nFlags;  // OFN_
    // Told the full path of each file the user lands on before choosing; may be empty.
    std::function<void(const std::string&)> onCurrentFile;
    // The chooser's caption, translated when shown; empty: the toolkit's own ("Open").
    std::string strTitle = {};
};

using MessageBoxAnswerer = std::function<int(const MessageBoxRequest&)>;
// The full path confirmed, or nothing when cancelled.
using FileDialogAnswerer = std::function<std::optional<std::string>(const FileDialogRequest&)>;
// The full paths chosen, none when cancelled.
using FilesDialogAnswerer = std::function<std::vector<std::string>(const FileDialogRequest&)>;

// An empty function restores the real dialog.
void SetMessageBoxAnswerer(MessageBoxAnswerer answerer);
void SetFileDialogAnswerer(FileDialogAnswerer answerer);
void SetFilesDialogAnswerer(FilesDialogAnswerer answerer);

// Returns IDOK, IDYES, IDNO or IDCANCEL. A question without a cancel button has to be
// answered: Escape and the close box do nothing there.
int ShowMessageBox(QWidget* pParent, const std::string& strText, const std::string& strCaption,
                   unsigned nType, const std::vector<std::string>& buttonTexts = {});
std::optional<std::string> ShowFileDialog(const FileDialogRequest& request);
// Several existing files at once.
std::vector<std::string> ShowFilesDialog(const FileDialogRequest& request);
