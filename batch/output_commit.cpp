/*
 * Wraps CSafeFile so that a failure reason starts with the quoted output name, and turns its
 * commit result into the class's own. Standard output is no file to name, so Open and Commit leave
 * its reason as it came.
 */
#include "batch/output_commit.h"

#include <utility>

#include "files/quote_name.h"

// m_strTarget is declared before m_file, so it is copied before the parameter is moved from.
OutputCommit::OutputCommit(std::string strTarget, bool bKeepExisting, BackupRule backup)
    : m_strTarget(strTarget), m_file(std::move(strTarget), bKeepExisting, std::move(backup))
{
}

bool OutputCommit::Open(std::string* pError)
{
    if (m_file.Open(pError))
        return true;
    if (m_strTarget != "-")
        *pError = QuoteName(m_strTarget) + ": " + *pError;
    return false;
}

bool OutputCommit::SetTimes(const struct timespec times[2], std::string* pError)
{
    if (m_file.SetTimes(times, pError))
        return true;
    *pError = QuoteName(m_strTarget) + ": " + *pError;
    return false;
}

OutputCommit::Result OutputCommit::Commit(std::string* pError)
{
    switch (m_file.Commit(pError)) {
    case CSafeFile::Result::Done: return Result::Done;
    case CSafeFile::Result::TargetExists: return Result::TargetExists;
    case CSafeFile::Result::Failed: break;
    }
    if (m_strTarget != "-")
        *pError = QuoteName(m_strTarget) + ": " + *pError;
    return Result::Failed;
}
