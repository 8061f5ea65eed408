#include "app/retouch_app.h"

#include "ui/retouch_dlg.h"

// The one application object, made before the program's entry runs.
CRetouchApp theApp;

bool CRetouchApp::InitInstance()
{
    InitCommonControls();
    CWinApp::InitInstance();
    SetRegistryKey("アプリケーション ウィザードで生成されたローカル アプリケーション");

    CRetouchDlg dlg;
    dlg.DoModal();
    // No message loop of our own: the program ends with the window.
    return false;
}
