/*
 * Builds the dialog from its resource template, then sets its window icon.
 */
#include "ui/about_dlg.h"

#include "platform/icons.h"
#include "res/resource.h"
#include "res/resources.h"

CAboutDlg::CAboutDlg(QWidget* pParent) : CDialog(LoadDialogTemplate(IDD_ABOUTBOX), pParent)
{
    setWindowIcon(AfxLoadIcon(IDR_MAINFRAME));
}
