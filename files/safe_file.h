// The one way a file is written. The new content goes into an unnamed file in the target's
// folder (a hidden named one where the file system has no unnamed files), made with the
// final mode, owner, ACL and attributes; it is flushed to the disk, then renamed over the
// name, and the folder flushed. Until then the old file is untouched; on any failure
// nothing is left behind; after a crash the name holds the old file or the new one.
//
// A target that is a link is followed and committed at the file it names, the link kept;
// a device or FIFO (or a descriptor under /proc) is written directly, having no old
// contents to protect. The target "-" is standard output: nothing reaches it until the
// whole file is made.
#pragma once

#include <ctime>
#include <string>

#include "files/backup_name.h"

class CSafeFile {
public:
    // bKeepExisting: an existing name stays as it is (Commit says TargetExists). backup:
    // the replaced file is kept under its backup name, linked before the new one goes in.
    explicit CSafeFile(std::string strTarget, bool bKeepExisting = false, BackupRule backup = {});
    ~CSafeFile();  // a file not put in place goes
    CSafeFile(const CSafeFile&) = delete;
    CSafeFile& operator=(const CSafeFile&) = delete;

    // Makes the file to write (once; nothing for a direct target); false with a reason.
    bool Open(std::string* pError);
    // Where writers write: the open file itself (/proc/self/fd/N), which may be opened and
    // truncated any number of times, or a direct target.
    const std::string& WritePath() const { return m_bDirect ? m_strTarget : m_strWritePath; }
    bool IsDirect() const { return m_bDirect; }
    // The written file's size, or -1 (a direct target has none to tell).
    long long Size() const;
    bool SetTimes(const struct timespec times[2], std::string* pError);

    enum class Result { Done, TargetExists, Failed };
    // Flushes and puts the file in place, or copies it to standard output. The reason on
    // failure says what failed, without the target's name.
    Result Commit(std::string* pError);
    // Drops the file now.
    void Discard();

private:
    bool CreateIn(const std::string& strFolder, const std::string& strName, std::string* pError);
    Result PutInPlace(std::string* pError);
    Result CopyToStandardOutput(std::string* pError);
    bool KeepBackup(std::string* pError);
    void DropNamedTemp();
    void CloseFile();

    std::string m_strTarget;
    std::string m_strFinal;  // the target with its links followed
    std::string m_strFolder;
    bool m_bKeepExisting;
    BackupRule m_backup;
    std::string m_strBackupMade;
    bool m_bDirect = false;
    bool m_bReplacing = false;  // an existing file takes its successor's attributes
    int m_nFd = -1;
    std::string m_strWritePath;
    std::string m_strNamedTemp;  // the hidden name, where there is no unnamed file
    int m_nSlot = -1;
};

// The hidden temporary name for a target name: ".<name>.XXXXXX" while that fits the
// folder's name limit, else the short ".lb.XXXXXX".
std::string TempNameTemplate(const std::string& strTargetName, long nNameMax);

// For tests: where a write may fail, a hook that returns the errno to fail with, or 0.
// Unnamed: the unnamed file (EOPNOTSUPP there sends the write down the named way).
enum class SafeFileStep { Create, Unnamed, Sync, Link, Rename };
using SafeFileFaultHook = int (*)(SafeFileStep);
void SetSafeFileFaultHook(SafeFileFaultHook hook);
