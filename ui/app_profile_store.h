// The settings' profile store on the application object's profile operations.
#pragma once

#include "settings/profile_store.h"

// Lets code written against CProfileStore reach the application's profile. It has no data members,
// so separate instances act alike. Writes report failure through their result, but BeginWrites and
// EndWrites return nothing, so a missing application goes unnoticed there.
class CAppProfileStore : public CProfileStore {
public:
    int32_t GetProfileInt(const std::string& strSection, const std::string& strEntry, int32_t nDefault) override;
    std::string GetProfileString(const std::string& strSection, const std::string& strEntry,
                                 const std::string& strDefault) override;
    bool WriteProfileInt(const std::string& strSection, const std::string& strEntry, int32_t nValue) override;
    bool WriteProfileString(const std::string& strSection, const std::string& strEntry,
                            const std::string& strValue) override;
    void BeginWrites() override;
    void EndWrites() override;
};
