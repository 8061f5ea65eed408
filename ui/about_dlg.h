// The About box, opened from the main window's window menu.
#pragma once

#include "platform/dialog.h"

class CAboutDlg : public CDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* pParent = nullptr);
};
