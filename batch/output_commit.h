// The one way a result reaches its output: through the files layer's safe write, with the
// output's name in every reason. The followed and the whole way both write through it.
#pragma once

#include <ctime>
#include <string>

#include "files/safe_file.h"

class OutputCommit {
public:
    // strTarget "-" is standard output. With a backup rule the file replaced keeps a
    // second name, made before the result takes the first.
    OutputCommit(std::string strTarget, bool bKeepExisting, BackupRule backup = {});

    // Makes the file to write once (or, for a direct target, nothing); false with a reason.
    bool Open(std::string* pError);
    // Where the writers write (they may open it by name any number of times).
    const std::string& Path() const { return m_file.WritePath(); }
    // The written file's size, or -1 (a direct target has none to tell).
    long long Size() const { return m_file.Size(); }
    // Gives the file to be put in place these access and modification times.
    bool SetTimes(const struct timespec times[2], std::string* pError);

    enum class Result { Done, TargetExists, Failed };
    // Puts the file in place, or copies it to standard output; the reason on failure
    // names the output and what failed.
    Result Commit(std::string* pError);

private:
    std::string m_strTarget;
    CSafeFile m_file;
};
