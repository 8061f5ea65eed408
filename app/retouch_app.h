// The application object: prepares the platform and runs the main window.
#pragma once

#include "platform/win_app.h"

class CRetouchApp : public CWinApp {
public:
    bool InitInstance() override;
};
