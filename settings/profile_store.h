// The per-user store that the settings are kept in: sections of named 32-bit integers
// and UTF-8 texts. The window program gives it the application's profile operations.
#pragma once

#include <cstdint>
#include <string>

class CProfileStore {
public:
    virtual ~CProfileStore() = default;
    // The default whenever the value is missing or cannot be read as asked.
    virtual int32_t GetProfileInt(const std::string& strSection, const std::string& strEntry,
                                  int32_t nDefault) = 0;
    virtual std::string GetProfileString(const std::string& strSection, const std::string& strEntry,
                                         const std::string& strDefault) = 0;
    // A failed write is ignored by the callers.
    virtual bool WriteProfileInt(const std::string& strSection, const std::string& strEntry,
                                 int32_t nValue) = 0;
    virtual bool WriteProfileString(const std::string& strSection, const std::string& strEntry,
                                    const std::string& strValue) = 0;
    // Writes between these two may be held back and stored together at the end.
    virtual void BeginWrites() {}
    virtual void EndWrites() {}
};
