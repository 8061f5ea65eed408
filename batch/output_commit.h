// The one way a result reaches its output: written to a temporary file (beside the target,
// or in TMPDIR for standard output) and put in place only when complete; on every other
// path the temporary file goes. The followed and the whole way both write through it.
#pragma once

#include <string>

#include "batch/temp_output.h"

class OutputCommit {
public:
    // strTarget "-" is standard output.
    OutputCommit(std::string strTarget, bool bKeepExisting);

    // Creates the temporary file once; false with a reason.
    bool Open(std::string* pError);
    // Where the writers write: the temporary file, which a signal's cleanup may remove.
    const std::string& Path() const { return m_temp.WritePath(); }
    // The temporary file's size, or -1.
    long long Size() const;

    enum class Result { Done, TargetExists, Failed };
    // Renames the file into place, or copies it to standard output; the reason on failure
    // names what failed.
    Result Commit(std::string* pError);

private:
    std::string m_strTarget;
    bool m_bKeepExisting;
    TempOutput m_temp;
};
