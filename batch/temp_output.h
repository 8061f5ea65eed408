// A result is written to a hidden temporary file beside its target and renamed into place
// only when complete, so an old output survives a failed or interrupted write.
#pragma once

#include <string>

// The temporary name for a target name: ".<name>.XXXXXX" while that fits the folder's name
// limit, else the short ".lb.XXXXXX", so any name that fits can be written.
std::string TempNameTemplate(const std::string& strTargetName, long nNameMax);

class TempOutput {
public:
    TempOutput() = default;
    ~TempOutput();  // removes a file that was not put in place
    TempOutput(const TempOutput&) = delete;
    TempOutput& operator=(const TempOutput&) = delete;

    // Creates the file in strFolder (empty: the current folder); false with a reason.
    bool Create(const std::string& strFolder, const std::string& strTargetName, std::string* pError);
    const std::string& Path() const { return m_strPath; }
    // The name to write the file under: the open file itself (/proc/self/fd/N), so that a
    // writer that opens it after a signal's cleanup removed the name cannot make it anew.
    const std::string& WritePath() const { return m_strWritePath; }

    enum class Commit { Done, TargetExists, Failed };
    // Renames the file to strTarget; with bKeepExisting an existing target stays as it is.
    Commit MoveTo(const std::string& strTarget, bool bKeepExisting, std::string* pError);
    // Removes the file now.
    void Discard();

private:
    void CloseFile();

    std::string m_strPath;
    std::string m_strWritePath;
    int m_nFd = -1;
    int m_nSlot = -1;  // where a signal finds it
};
