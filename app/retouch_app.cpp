#include "app/retouch_app.h"

#include <QGuiApplication>

#include "platform/command_line.h"
#include "ui/retouch_dlg.h"

// The one application object, made before the program's entry runs.
CRetouchApp theApp;

bool CRetouchApp::InitInstance()
{
    InitCommonControls();
    CWinApp::InitInstance();
    SetRegistryKey("アプリケーション ウィザードで生成されたローカル アプリケーション");
    // Docks and Wayland compositors match the window to res/lumetto.desktop by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("lumetto"));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);

    CRetouchDlg dlg;
    dlg.m_strCmdLineFile = cmdInfo.m_strFileName;
    dlg.m_bFitToScreen = true;
    dlg.DoModal();
    // No message loop of our own: the program ends with the window.
    return false;
}
