/*
 * Gathers the chooser's settings into one request, which the constructor fills and DoModal hands
 * to ShowFileDialog. Only a confirmed choice replaces the stored path, so after a cancel the names
 * of an earlier run remain.
 */
#include "platform/file_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QString>

#include "platform/win_types.h"

CFileDialog::CFileDialog(bool bOpenFileDialog, const char* pszDefExt, const char* pszFileName,
                         unsigned nFlags, const char* pszFilter, QWidget* pParentWnd)
{
    m_request.pParent = pParentWnd;
    m_request.bOpen = bOpenFileDialog;
    m_request.strDefExt = pszDefExt ? pszDefExt : "";
    m_request.strFileName = pszFileName ? pszFileName : "";
    m_request.nFlags = nFlags;
    // Pairs separated by '|'; an empty label ends the list.
    const std::string strFilter = pszFilter ? pszFilter : "";
    // "Text|*.txt|All|*.*||" gives (Text, *.txt) and (All, *.*); nPos then stands on the last bar,
    // so nBar1 == nPos ends the loop.
    size_t nPos = 0;
    while (nPos < strFilter.size()) {
        const size_t nBar1 = strFilter.find('|', nPos);
        if (nBar1 == std::string::npos || nBar1 == nPos)
            break;
        const size_t nBar2 = strFilter.find('|', nBar1 + 1);
        // A last pattern without a closing bar runs to the end of the text.
        const size_t nEnd = nBar2 == std::string::npos ? strFilter.size() : nBar2;
        m_request.filters.push_back({strFilter.substr(nPos, nBar1 - nPos), strFilter.substr(nBar1 + 1, nEnd - nBar1 - 1)});
        nPos = nEnd + 1;
    }
}

int CFileDialog::DoModal()
{
    const std::optional<std::string> chosen = ShowFileDialog(m_request);
    if (!chosen)
        return IDCANCEL;
    m_strPathName = *chosen;
    // The common dialog leaves the confirmed folder as the working folder; saving relies on it.
    QDir::setCurrent(QFileInfo(QString::fromStdString(m_strPathName)).absolutePath());
    return IDOK;
}

std::string CFileDialog::GetFileName() const
{
    // Empty until DoModal has returned IDOK once.
    return QFileInfo(QString::fromStdString(m_strPathName)).fileName().toStdString();
}
