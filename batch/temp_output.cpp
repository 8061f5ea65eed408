#include "batch/temp_output.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/quote_name.h"
#include "batch/signal_cleanup.h"

std::string TempNameTemplate(const std::string& strTargetName, long nNameMax)
{
    std::string strName = "." + strTargetName + ".XXXXXX";
    if (static_cast<long>(strName.size()) > nNameMax)
        strName = ".lb.XXXXXX";
    return strName;
}

TempOutput::~TempOutput()
{
    Discard();
}

bool TempOutput::Create(const std::string& strFolder, const std::string& strTargetName, std::string* pError)
{
    Discard();
    const std::string strFolderPath = strFolder.empty() ? "." : strFolder;
    long nNameMax = pathconf(strFolderPath.c_str(), _PC_NAME_MAX);
    if (nNameMax <= 0)
        nNameMax = NAME_MAX;
    std::string strPath = strFolderPath + "/" + TempNameTemplate(strTargetName, nNameMax);

    SignalBlock block;
    const int nFd = mkostemp(strPath.data(), O_CLOEXEC);
    if (nFd < 0) {
        *pError = "cannot create a file in " + QuoteNameAlways(strFolderPath) + ": " + std::strerror(errno);
        return false;
    }
    m_nSlot = ArmPendingFile(strPath.c_str());
    if (m_nSlot < 0) {
        close(nFd);
        unlink(strPath.c_str());
        *pError = "cannot create a file in " + QuoteNameAlways(strFolderPath) + ": " + std::strerror(ENAMETOOLONG);
        return false;
    }
    m_strPath = strPath;
    // mkstemp makes the file private; a result gets the usual permissions. The mask is read
    // once: reading it means setting it, and other threads may be making files.
    static const mode_t s_nMask = [] {
        const mode_t nMask = umask(0);
        umask(nMask);
        return nMask;
    }();
    fchmod(nFd, 0666 & ~s_nMask);
    m_nFd = nFd;
    m_strWritePath = "/proc/self/fd/" + std::to_string(nFd);
    if (access(m_strWritePath.c_str(), W_OK) != 0)
        m_strWritePath = m_strPath;  // no /proc: the name it is
    return true;
}

TempOutput::Commit TempOutput::MoveTo(const std::string& strTarget, bool bKeepExisting, std::string* pError)
{
    SignalBlock block;
    bool bReplace = !bKeepExisting;
    if (bKeepExisting) {
        // A hard link fails when the name exists, with no window for another writer.
        if (link(m_strPath.c_str(), strTarget.c_str()) == 0) {
            Discard();
            return Commit::Done;
        }
        struct stat info;
        if (errno == EEXIST || lstat(strTarget.c_str(), &info) == 0) {
            Discard();
            return Commit::TargetExists;
        }
        // Folders without hard links (FAT): the check above, then a plain rename.
        bReplace = errno == ENOENT;
    }
    if (bReplace && std::rename(m_strPath.c_str(), strTarget.c_str()) == 0) {
        DisarmPendingFile(m_nSlot);
        m_nSlot = -1;
        m_strPath.clear();
        CloseFile();
        return Commit::Done;
    }
    *pError = std::string("cannot put the result in place: ") + std::strerror(errno);
    Discard();
    return Commit::Failed;
}

void TempOutput::Discard()
{
    if (m_strPath.empty())
        return;
    SignalBlock block;
    unlink(m_strPath.c_str());
    DisarmPendingFile(m_nSlot);
    m_nSlot = -1;
    m_strPath.clear();
    CloseFile();
}

void TempOutput::CloseFile()
{
    if (m_nFd >= 0)
        close(m_nFd);
    m_nFd = -1;
    m_strWritePath.clear();
}
