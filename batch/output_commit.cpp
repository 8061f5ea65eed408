#include "batch/output_commit.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/fd_io.h"

namespace fs = std::filesystem;

OutputCommit::OutputCommit(std::string strTarget, bool bKeepExisting)
    : m_strTarget(std::move(strTarget)), m_bKeepExisting(bKeepExisting)
{
}

bool OutputCommit::Open(std::string* pError)
{
    if (!m_temp.Path().empty())
        return true;
    if (m_strTarget == "-") {
        const char* pszTemp = std::getenv("TMPDIR");
        return m_temp.Create(pszTemp && *pszTemp ? pszTemp : "/tmp", "lumetto-batch", pError);
    }
    const fs::path target(m_strTarget);
    return m_temp.Create(target.parent_path().string(), target.filename().string(), pError);
}

long long OutputCommit::Size() const
{
    struct stat info;
    return stat(m_temp.WritePath().c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

OutputCommit::Result OutputCommit::Commit(std::string* pError)
{
    if (m_strTarget != "-") {
        switch (m_temp.MoveTo(m_strTarget, m_bKeepExisting, pError)) {
        case TempOutput::Commit::Done: return Result::Done;
        case TempOutput::Commit::TargetExists: return Result::TargetExists;
        case TempOutput::Commit::Failed: break;
        }
        *pError = m_strTarget + ": " + *pError;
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
