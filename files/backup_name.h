// Where the original of a replaced file is kept, on GNU cp's and install's conventions:
// simple (NAME + suffix), numbered (NAME.~N~, one above the highest there), or existing
// (numbered where numbered backups exist, simple otherwise). A backup never replaces a file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct BackupRule {
    enum class Kind { None, Simple, Numbered, Existing };
    Kind kind = Kind::None;
    std::string strSuffix = "~";  // for a simple backup
};

// A --backup value: "numbered" or "t", "existing" or "nil", "simple" or "never" (suffix
// "~"), else the suffix itself (a name's end: no '/', not empty). Nothing for a bad one.
std::optional<BackupRule> BackupRuleFrom(std::string_view value);

// The highest N of strPath's numbered backups (strPath.~N~) in its folder, or 0.
unsigned long HighestBackupNumber(const std::string& strPath);

// The name the next backup of strPath is made under by this rule (nothing for None).
std::string BackupNameFor(const std::string& strPath, const BackupRule& rule);
