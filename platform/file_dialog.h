// The open and save chooser, set up like the common file dialog.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/common_dialogs.h"

class QWidget;

class CFileDialog {
public:
    // pszFilter: "label|pattern|label|pattern||".
    CFileDialog(bool bOpenFileDialog, const char* pszDefExt, const char* pszFileName, unsigned nFlags,
                const char* pszFilter, QWidget* pParentWnd);

    // IDOK or IDCANCEL. On IDOK the working folder becomes the folder of the chosen file.
    int DoModal();
    std::string GetPathName() const { return m_strPathName; }
    // The chosen name without its folder.
    std::string GetFileName() const;

    const FileDialogRequest& Request() const { return m_request; }
    // Told each file the user lands on in the chooser, before one is chosen.
    void OnCurrentFile(std::function<void(const std::string&)> fn) { m_request.onCurrentFile = std::move(fn); }
    // The chooser's caption in place of the toolkit's own, as OPENFILENAME's title.
    void SetTitle(std::string strTitle) { m_request.strTitle = std::move(strTitle); }

private:
    FileDialogRequest m_request;
    std::string m_strPathName;
};
