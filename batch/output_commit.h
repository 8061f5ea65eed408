// The one way a result reaches its output: written to a temporary file (beside the target,
// or in TMPDIR for standard output) and put in place only when complete; on every other
// path the temporary file goes. The followed and the whole way both write through it.
// A target that is a link is followed and committed at the file it names, the link kept;
// a device or FIFO (or a descriptor under /proc) is written directly, having no old
// contents to protect; a replaced file's mode, owner and group pass to its successor.
#pragma once

#include <string>

#include "batch/temp_output.h"

class OutputCommit {
public:
    // strTarget "-" is standard output. With a backup suffix the file replaced is first
    // renamed to its name and the suffix.
    OutputCommit(std::string strTarget, bool bKeepExisting, std::string strBackupSuffix = {});

    // Creates the temporary file once (or, for a direct target, nothing); false with a reason.
    bool Open(std::string* pError);
    // Where the writers write: the temporary file through its open file (which a signal's
    // cleanup may remove), or a direct target itself.
    const std::string& Path() const { return m_bDirect ? m_strTarget : m_temp.WritePath(); }
    // The written file's size, or -1 (a direct target has none to tell).
    long long Size() const;
    // Gives the file to be put in place these access and modification times.
    bool SetTimes(const struct timespec times[2], std::string* pError);

    enum class Result { Done, TargetExists, Failed };
    // Renames the file into place, or copies it to standard output; the reason on failure
    // names what failed.
    Result Commit(std::string* pError);

private:
    std::string m_strTarget;
    std::string m_strFinal;  // the target with its links followed
    bool m_bKeepExisting;
    std::string m_strBackupSuffix;
    bool m_bDirect = false;
    TempOutput m_temp;
};
