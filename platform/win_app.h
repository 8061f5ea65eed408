// The application object: start-up, the application name and the per-user profile store.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QSettings;

class CWinApp {
public:
    CWinApp();
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    // FALSE ends the program; there is no message loop of the application's own.
    virtual bool InitInstance();
    // After InitInstance: lets go of the profile store while Qt is still there.
    virtual int ExitInstance();

    // Profiles live under $XDG_CONFIG_HOME/<key>/<application name>.conf.
    void SetRegistryKey(const std::string& strKey);

    int32_t GetProfileInt(const std::string& strSection, const std::string& strEntry, int32_t nDefault);
    std::string GetProfileString(const std::string& strSection, const std::string& strEntry,
                                 const std::string& strDefault);
    bool WriteProfileInt(const std::string& strSection, const std::string& strEntry, int32_t nValue);
    bool WriteProfileString(const std::string& strSection, const std::string& strEntry,
                            const std::string& strValue);
    // Each write stores the whole file; between these two the writes are stored once, at
    // the end. They nest.
    void BeginProfileWrites();
    bool EndProfileWrites();

    // The executable's base name without its extension, unless set before InitInstance.
    std::string m_strAppName;
    std::string m_strRegistryKey;

private:
    QSettings& Profile();
    std::unique_ptr<QSettings> m_pProfile;
    int m_nHeldWrites = 0;
};

CWinApp* AfxGetApp();
// The application name, or Qt's when no application object exists.
std::string AfxGetAppName();

// False when Qt would abort for want of a screen: no X or Wayland display is named and no
// platform is chosen (QT_QPA_PLATFORM, -platform).
bool AfxHasDisplay(int argc, char** argv);

// The program's entry: makes the Qt application, prepares fonts and translations, then
// runs the application object's InitInstance. Returns the exit status.
int AfxWinMain(int argc, char** argv);

// Nothing to prepare on this platform; kept so that start-up reads in its order.
inline void InitCommonControls() {}
