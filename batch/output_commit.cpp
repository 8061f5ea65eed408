#include "batch/output_commit.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/fd_io.h"
#include "batch/quote_name.h"

namespace fs = std::filesystem;

namespace {

// The limit of links followed, as the kernel's own path walk has one.
constexpr int kMaxLinks = 40;

enum class TargetKind { File, Direct };

// Follows strPath's chain of links to the name a rename must replace; false (errno set) for
// a loop or an unreadable link.
bool FollowLinks(const std::string& strTarget, std::string* pFinal, TargetKind* pKind)
{
    std::string strPath = strTarget;
    for (int n = 0; n <= kMaxLinks; ++n) {
        struct stat info;
        if (lstat(strPath.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) {
            *pFinal = strPath;  // not there yet, or a file to replace
            *pKind = TargetKind::File;
            return true;
        }
        if (!S_ISLNK(info.st_mode)) {
            *pKind = TargetKind::Direct;
            return true;
        }
        std::string strLink(PATH_MAX, '\0');
        const ssize_t nLength = readlink(strPath.c_str(), strLink.data(), strLink.size());
        if (nLength < 0)
            return false;
        strLink.resize(static_cast<size_t>(nLength));
        // /dev/stdout and /dev/fd/N name open descriptors: a rename there would miss them.
        if (strLink.rfind("/proc/", 0) == 0) {
            *pKind = TargetKind::Direct;
            return true;
        }
        strPath = strLink[0] == '/' ? strLink : (fs::path(strPath).parent_path() / strLink).string();
    }
    errno = ELOOP;
    return false;
}

// The replaced file's owner, group and mode for its successor, as far as this process may:
// another owner is not for everyone to give, the group alone may still be.
void TakeAccessOf(const std::string& strOld, const std::string& strNew)
{
    struct stat old;
    if (stat(strOld.c_str(), &old) != 0 || !S_ISREG(old.st_mode))
        return;
    if (chown(strNew.c_str(), old.st_uid, old.st_gid) != 0)
        (void)!chown(strNew.c_str(), static_cast<uid_t>(-1), old.st_gid);
    chmod(strNew.c_str(), old.st_mode & 07777);  // after chown, which may clear set-id bits
}

}  // namespace

OutputCommit::OutputCommit(std::string strTarget, bool bKeepExisting, std::string strBackupSuffix)
    : m_strTarget(std::move(strTarget)), m_bKeepExisting(bKeepExisting), m_strBackupSuffix(std::move(strBackupSuffix))
{
}

bool OutputCommit::Open(std::string* pError)
{
    if (m_bDirect || !m_temp.Path().empty())
        return true;
    if (m_strTarget == "-") {
        const char* pszTemp = std::getenv("TMPDIR");
        return m_temp.Create(pszTemp && *pszTemp ? pszTemp : "/tmp", "lumetto-batch", pError);
    }
    TargetKind kind = TargetKind::File;
    if (!FollowLinks(m_strTarget, &m_strFinal, &kind)) {
        *pError = QuoteName(m_strTarget) + ": " + std::strerror(errno);
        return false;
    }
    m_bDirect = kind == TargetKind::Direct;
    if (m_bDirect)
        return true;
    const fs::path target(m_strFinal);
    return m_temp.Create(target.parent_path().string(), target.filename().string(), pError);
}

long long OutputCommit::Size() const
{
    struct stat info;
    if (m_bDirect || stat(m_temp.WritePath().c_str(), &info) != 0)
        return -1;
    return static_cast<long long>(info.st_size);
}

bool OutputCommit::SetTimes(const struct timespec times[2], std::string* pError)
{
    if (m_bDirect || m_strTarget == "-")
        return true;
    if (utimensat(AT_FDCWD, m_temp.Path().c_str(), times, 0) == 0)
        return true;
    *pError = QuoteName(m_strTarget) + ": cannot set the times: " + std::strerror(errno);
    return false;
}

OutputCommit::Result OutputCommit::Commit(std::string* pError)
{
    if (m_bDirect)
        return Result::Done;
    if (m_strTarget != "-") {
        if (!m_bKeepExisting)
            TakeAccessOf(m_strFinal, m_temp.Path());
        const std::string strBackup = m_strFinal + m_strBackupSuffix;
        if (!m_strBackupSuffix.empty() && std::rename(m_strFinal.c_str(), strBackup.c_str()) != 0) {
            *pError = QuoteName(m_strTarget) + ": cannot keep the original as " + QuoteNameAlways(strBackup) + ": " +
                      std::strerror(errno);
            return Result::Failed;
        }
        switch (m_temp.MoveTo(m_strFinal, m_bKeepExisting, pError)) {
        case TempOutput::Commit::Done: return Result::Done;
        case TempOutput::Commit::TargetExists: return Result::TargetExists;
        case TempOutput::Commit::Failed: break;
        }
        if (!m_strBackupSuffix.empty())
            std::rename(strBackup.c_str(), m_strFinal.c_str());  // the original back in its place
        *pError = QuoteName(m_strTarget) + ": " + *pError;
        return Result::Failed;
    }
    // Nothing reaches the reader until the whole picture is made; the name goes first, so a
    // closed pipe that ends the process leaves no file behind.
    const int nFd = open(m_temp.WritePath().c_str(), O_RDONLY | O_CLOEXEC);
    m_temp.Discard();
    if (nFd < 0) {
        *pError = std::string("standard output: ") + std::strerror(errno);
        return Result::Failed;
    }
    const bool bCopied = CopyFully(nFd, STDOUT_FILENO);
    const int nError = errno;
    close(nFd);
    if (!bCopied) {
        *pError = std::string("standard output: ") + std::strerror(nError);
        return Result::Failed;
    }
    return Result::Done;
}
