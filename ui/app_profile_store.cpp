/*
 * Passes profile reads and writes on to the application object, looked up afresh in each call, so
 * no pointer is kept here that could go stale.
 */
#include "ui/app_profile_store.h"

#include "platform/win_app.h"

// Without an application object there is no store: defaults in, writes dropped.
int32_t CAppProfileStore::GetProfileInt(const std::string& strSection, const std::string& strEntry,
                                        int32_t nDefault)
{
    CWinApp* pApp = AfxGetApp();
    // With no application object, a call with nDefault 75 returns 75.
    return pApp ? pApp->GetProfileInt(strSection, strEntry, nDefault) : nDefault;
}

std::string CAppProfileStore::GetProfileString(const std::string& strSection, const std::string& strEntry,
                                               const std::string& strDefault)
{
    CWinApp* pApp = AfxGetApp();
    return pApp ? pApp->GetProfileString(strSection, strEntry, strDefault) : strDefault;
}

bool CAppProfileStore::WriteProfileInt(const std::string& strSection, const std::string& strEntry, int32_t nValue)
{
    CWinApp* pApp = AfxGetApp();
    // False means either no application object or a false from its own write; the caller cannot
    // tell which.
    return pApp && pApp->WriteProfileInt(strSection, strEntry, nValue);
}

bool CAppProfileStore::WriteProfileString(const std::string& strSection, const std::string& strEntry,
                                          const std::string& strValue)
{
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->WriteProfileString(strSection, strEntry, strValue);
}

void CAppProfileStore::BeginWrites()
{
    // EndWrites looks the application object up again, so the same one must be there for both
    // calls to pair up.
    if (CWinApp* pApp = AfxGetApp())
        pApp->BeginProfileWrites();
}

void CAppProfileStore::EndWrites()
{
    if (CWinApp* pApp = AfxGetApp())
        pApp->EndProfileWrites();
}
