/*
 * Turns a backup setting into a rule and a rule into a file name. BackupNameFor asks
 * HighestBackupNumber to scan the folder when the rule depends on numbered backups; it only works
 * out the name and touches no file.
 */
#include "files/backup_name.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// The keywords are matched first, so "t" means numbered and can never be a suffix. ".bak" falls
// through to a simple backup with that suffix.
std::optional<BackupRule> BackupRuleFrom(std::string_view value)
{
    BackupRule rule;
    if (value == "numbered" || value == "t")
        rule.kind = BackupRule::Kind::Numbered;
    else if (value == "existing" || value == "nil")
        rule.kind = BackupRule::Kind::Existing;
    else if (value == "simple" || value == "never")
        rule.kind = BackupRule::Kind::Simple;
    else if (value.empty() || value.find('/') != std::string_view::npos)
        return std::nullopt;
    else {
        rule.kind = BackupRule::Kind::Simple;
        rule.strSuffix = std::string(value);
    }
    return rule;
}

unsigned long HighestBackupNumber(const std::string& strPath)
{
    const fs::path path(strPath);
    const std::string strStart = path.filename().string() + ".~";
    fs::path folder = path.parent_path();
    // A bare file name has no parent path, and its backups lie in the current folder.
    if (folder.empty())
        folder = ".";
    unsigned long nHighest = 0;
    std::error_code error;
    // With the error_code forms nothing is thrown for a folder that cannot be read; the scan stops
    // with the highest number found so far, 0 if it never began.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string strName = it->path().filename().string();
        // The 2 leaves room for one digit and the closing '~'. For "a.txt" the start is 7
        // characters, so "a.txt.~12~" with 10 yields the 10 - 7 - 1 = 2 digits "12".
        if (strName.size() < strStart.size() + 2 || strName.compare(0, strStart.size(), strStart) != 0 ||
            strName.back() != '~')
            continue;
        const std::string strDigits = strName.substr(strStart.size(), strName.size() - strStart.size() - 1);
        if (strDigits.empty() || strDigits.find_first_not_of("0123456789") != std::string::npos || strDigits[0] == '0')
            continue;
        // strtoul signals overflow through errno and does not clear it on success, so an old error
        // would make a good number be ignored.
        errno = 0;
        const unsigned long nNumber = std::strtoul(strDigits.c_str(), nullptr, 10);
        if (errno == 0 && nNumber > nHighest)
            nHighest = nNumber;
    }
    return nHighest;
}

std::string BackupNameFor(const std::string& strPath, const BackupRule& rule)
{
    switch (rule.kind) {
    case BackupRule::Kind::None: return {};
    case BackupRule::Kind::Simple: return strPath + rule.strSuffix;
    case BackupRule::Kind::Numbered: break;
    case BackupRule::Kind::Existing: {
        const unsigned long nHighest = HighestBackupNumber(strPath);
        // With no numbered backup the simple name is used; with 3 as the highest it is ".~4~".
        if (nHighest == 0)
            return strPath + rule.strSuffix;
        return strPath + ".~" + std::to_string(nHighest + 1) + "~";
    }
    }
    return strPath + ".~" + std::to_string(HighestBackupNumber(strPath) + 1) + "~";
}
