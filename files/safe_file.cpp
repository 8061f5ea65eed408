#include "files/safe_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "files/fd_io.h"
#include "files/file_attributes.h"
#include "files/pending_files.h"
#include "files/quote_name.h"

namespace fs = std::filesystem;

namespace {

// The limit of links followed, as the kernel's own path walk has one.
constexpr int kMaxLinks = 40;

std::atomic<SafeFileFaultHook> g_faultHook{nullptr};

// The injected errno for this step, or 0.
int Fault(SafeFileStep step)
{
    const SafeFileFaultHook hook = g_faultHook.load();
    return hook ? hook(step) : 0;
}

enum class TargetKind { File, Direct };

// Follows strTarget's chain of links to the name a rename must replace; false (errno set)
// for a loop or an unreadable link.
bool FollowLinks(const std::string& strTarget, std::string* pFinal, TargetKind* pKind)
{
    // /dev/stdout and /proc/self/fd/N name open descriptors: a rename there would miss them.
    if (strTarget.rfind("/proc/", 0) == 0) {
        *pKind = TargetKind::Direct;
        return true;
    }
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
        if (strLink.rfind("/proc/", 0) == 0) {
            *pKind = TargetKind::Direct;
            return true;
        }
        strPath = strLink[0] == '/' ? strLink : (fs::path(strPath).parent_path() / strLink).string();
    }
    errno = ELOOP;
    return false;
}

bool ProcFdWorks()
{
    static const bool s_bWorks = access("/proc/self/fd", X_OK) == 0;
    return s_bWorks;
}

// Six letters that differ from call to call and from process to process.
std::string RandomLetters()
{
    static std::atomic<unsigned long long> s_nCounter{0};
    unsigned long long n = static_cast<unsigned long long>(getpid()) * 0x9E3779B97F4A7C15ull ^
                           static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           (s_nCounter.fetch_add(1) * 0xBF58476D1CE4E5B9ull);
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string strLetters(6, 'a');
    for (char& c : strLetters) {
        n ^= n >> 29;
        n *= 0x94D049BB133111EBull;
        c = kLetters[(n >> 32) % (sizeof kLetters - 1)];
    }
    return strLetters;
}

long NameMax(const std::string& strFolder)
{
    const long nNameMax = pathconf(strFolder.c_str(), _PC_NAME_MAX);
    return nNameMax > 0 ? nNameMax : NAME_MAX;
}

// Flushes a folder's entries; a folder that cannot be opened or flushed (some file systems
// have no such thing) is left as the system keeps it.
void SyncFolder(const std::string& strFolder)
{
    const int nFd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFd < 0)
        return;
    fsync(nFd);
    close(nFd);
}

}  // namespace

std::string TempNameTemplate(const std::string& strTargetName, long nNameMax)
{
    std::string strName = "." + strTargetName + ".XXXXXX";
    if (static_cast<long>(strName.size()) > nNameMax)
        strName = ".lb.XXXXXX";
    return strName;
}

void SetSafeFileFaultHook(SafeFileFaultHook hook)
{
    g_faultHook = hook;
}

CSafeFile::CSafeFile(std::string strTarget, bool bKeepExisting, BackupRule backup)
    : m_strTarget(std::move(strTarget)), m_bKeepExisting(bKeepExisting), m_backup(std::move(backup))
{
}

CSafeFile::~CSafeFile()
{
    Discard();
}

bool CSafeFile::Open(std::string* pError)
{
    if (m_bDirect || m_nFd >= 0)
        return true;
    if (m_strTarget == "-") {
        const char* pszTemp = std::getenv("TMPDIR");
        m_strFolder = pszTemp && *pszTemp ? pszTemp : "/tmp";
        if (!CreateIn(m_strFolder, "lumetto", pError))
            return false;
        // Only its content is wanted: the name goes at once, if it had one.
        DropNamedTemp();
        return true;
    }
    TargetKind kind = TargetKind::File;
    if (!FollowLinks(m_strTarget, &m_strFinal, &kind)) {
        *pError = std::strerror(errno);
        return false;
    }
    // A writer handed another safe write's named temporary file (where /proc is missing)
    // writes into it: replacing it would leave that write's descriptor on a lost file.
    m_bDirect = kind == TargetKind::Direct || IsPendingFile(m_strTarget.c_str());
    if (m_bDirect)
        return true;
    const fs::path target(m_strFinal);
    m_strFolder = target.has_parent_path() ? target.parent_path().string() : std::string(".");
    struct stat info;
    m_bReplacing = !m_bKeepExisting && stat(m_strFinal.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    return CreateIn(m_strFolder, target.filename().string(), pError);
}

bool CSafeFile::CreateIn(const std::string& strFolder, const std::string& strName, std::string* pError)
{
    auto fail = [&](int nError) {
        *pError = "cannot create a file in " + QuoteNameAlways(strFolder) + ": " + std::strerror(nError);
        return false;
    };
    if (const int nError = Fault(SafeFileStep::Create))
        return fail(nError);
    if (ProcFdWorks()) {
        // Unnamed: nobody sees it, so it may have its final access from the start.
        const int nUnnamedFault = Fault(SafeFileStep::Unnamed);
        const int nFd = nUnnamedFault ? (errno = nUnnamedFault, -1)
                                      : open(strFolder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, m_bReplacing ? 0600 : 0666);
        if (nFd >= 0) {
            if (m_bReplacing)
                CopyFileAttributes(m_strFinal.c_str(), nFd);
            m_nFd = nFd;
            m_strWritePath = "/proc/self/fd/" + std::to_string(nFd);
            return true;
        }
        // Where the file system has no unnamed files, a hidden name; anything else is an answer.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return fail(errno);
    }
    std::string strPath = strFolder + "/" + TempNameTemplate(strName, NameMax(strFolder));
    const PendingFilesHold hold;
    // Private until complete: a name is there for anyone to open.
    const int nFd = mkostemp(strPath.data(), O_CLOEXEC);
    if (nFd < 0)
        return fail(errno);
    m_nSlot = ArmPendingFile(strPath.c_str());
    if (m_nSlot < 0) {
        close(nFd);
        unlink(strPath.c_str());
        return fail(ENAMETOOLONG);
    }
    m_nFd = nFd;
    m_strNamedTemp = strPath;
    m_strWritePath = ProcFdWorks() ? "/proc/self/fd/" + std::to_string(nFd) : strPath;
    return true;
}

long long CSafeFile::Size() const
{
    struct stat info;
    if (m_bDirect || m_nFd < 0 || fstat(m_nFd, &info) != 0)
        return -1;
    return static_cast<long long>(info.st_size);
}

bool CSafeFile::SetTimes(const struct timespec times[2], std::string* pError)
{
    if (m_bDirect || m_strTarget == "-" || m_nFd < 0)
        return true;
    if (futimens(m_nFd, times) == 0)
        return true;
    *pError = std::string("cannot set the times: ") + std::strerror(errno);
    return false;
}

CSafeFile::Result CSafeFile::Commit(std::string* pError)
{
    if (m_bDirect)
        return Result::Done;
    if (m_nFd < 0) {
        *pError = "nothing was written";
        return Result::Failed;
    }
    const Result result = m_strTarget == "-" ? CopyToStandardOutput(pError) : PutInPlace(pError);
    Discard();
    return result;
}

CSafeFile::Result CSafeFile::PutInPlace(std::string* pError)
{
    auto fail = [&](const char* pszWhat, int nError) {
        *pError = std::string(pszWhat) + ": " + std::strerror(nError);
        return Result::Failed;
    };
    // The content on the disk before any name points at it: after a power cut the name
    // holds the old file or the whole new one, never an empty one.
    int nError = Fault(SafeFileStep::Sync);
    if (nError || (fsync(m_nFd) != 0 && errno != EINVAL))
        return fail("cannot write the file to the disk", nError ? nError : errno);
    if (!m_strNamedTemp.empty()) {
        // Only now may others see what the replaced file let them see.
        if (m_bReplacing)
            CopyFileAttributes(m_strFinal.c_str(), m_nFd);
        else
            fchmod(m_nFd, NewFileMode());
    }

    const PendingFilesHold hold;
    std::string strSource = m_strNamedTemp;
    if (strSource.empty() && m_bKeepExisting) {
        // An unnamed file is linked at the name itself: it fails when the name exists, with
        // no window for another writer.
        nError = Fault(SafeFileStep::Link);
        if (!nError && linkat(AT_FDCWD, m_strWritePath.c_str(), AT_FDCWD, m_strFinal.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            SyncFolder(m_strFolder);
            return Result::Done;
        }
        nError = nError ? nError : errno;
        return nError == EEXIST ? Result::TargetExists : fail("cannot put the result in place", nError);
    }
    if (strSource.empty()) {
        // An unnamed file needs a name of its own to be renamed over the old one; it has it
        // for the moment of the rename only, and a signal then removes it.
        const std::string strTemplate = TempNameTemplate(fs::path(m_strFinal).filename().string(), NameMax(m_strFolder));
        for (int nTry = 0; nTry < 100 && strSource.empty(); ++nTry) {
            std::string strName = m_strFolder + "/" + strTemplate.substr(0, strTemplate.size() - 6) + RandomLetters();
            nError = Fault(SafeFileStep::Link);
            if (!nError && linkat(AT_FDCWD, m_strWritePath.c_str(), AT_FDCWD, strName.c_str(), AT_SYMLINK_FOLLOW) == 0)
                strSource = std::move(strName);
            else if ((nError = nError ? nError : errno) != EEXIST)
                return fail("cannot put the result in place", nError);
        }
        if (strSource.empty())
            return fail("cannot put the result in place", EEXIST);
        m_strNamedTemp = strSource;
        m_nSlot = ArmPendingFile(strSource.c_str());
    }
    if (m_bKeepExisting) {
        // A hard link fails when the name exists, with no window for another writer.
        nError = Fault(SafeFileStep::Link);
        if (!nError && link(strSource.c_str(), m_strFinal.c_str()) == 0) {
            SyncFolder(m_strFolder);
            return Result::Done;  // the hidden name goes with Discard
        }
        nError = nError ? nError : errno;
        struct stat info;
        if (nError == EEXIST || lstat(m_strFinal.c_str(), &info) == 0)
            return Result::TargetExists;
        // Folders without hard links (FAT): the check above, then a plain rename.
        if (nError != EPERM && nError != EOPNOTSUPP && nError != ENOSYS)
            return fail("cannot put the result in place", nError);
    }
    if (!KeepBackup(pError))
        return Result::Failed;
    nError = Fault(SafeFileStep::Rename);
    if (nError || std::rename(strSource.c_str(), m_strFinal.c_str()) != 0) {
        nError = nError ? nError : errno;
        // The original never left its name: a backup made for it is not needed.
        if (!m_strBackupMade.empty())
            unlink(m_strBackupMade.c_str());
        return fail("cannot put the result in place", nError);
    }
    DisarmPendingFile(m_nSlot);
    m_nSlot = -1;
    m_strNamedTemp.clear();
    SyncFolder(m_strFolder);
    return Result::Done;
}

bool CSafeFile::KeepBackup(std::string* pError)
{
    if (m_backup.kind == BackupRule::Kind::None)
        return true;
    // A second name for the original, made before the new file takes the name: the name
    // is never empty, and a backup never replaces a file.
    for (int nTry = 0; nTry < 100; ++nTry) {
        const std::string strBackup = BackupNameFor(m_strFinal, m_backup);
        int nError = Fault(SafeFileStep::Link);
        if (!nError && link(m_strFinal.c_str(), strBackup.c_str()) == 0) {
            m_strBackupMade = strBackup;
            return true;
        }
        nError = nError ? nError : errno;
        if (nError == ENOENT && access(m_strFinal.c_str(), F_OK) != 0)
            return true;  // no original to keep
        const bool bNumbered = strBackup != m_strFinal + m_backup.strSuffix;
        if (nError == EEXIST && bNumbered)
            continue;  // another run took that number
        if (nError == EEXIST)
            *pError = "not replaced: its backup " + QuoteNameAlways(strBackup) + " already exists (--backup numbered keeps both)";
        else
            *pError = "cannot keep the original as " + QuoteNameAlways(strBackup) + ": " + std::strerror(nError);
        return false;
    }
    *pError = "cannot keep the original: no free backup number";
    return false;
}

CSafeFile::Result CSafeFile::CopyToStandardOutput(std::string* pError)
{
    // Read through a fresh descriptor: the writers may have moved the file's own position.
    const int nFd = open(m_strWritePath.c_str(), O_RDONLY | O_CLOEXEC);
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

void CSafeFile::Discard()
{
    DropNamedTemp();
    CloseFile();
}

void CSafeFile::DropNamedTemp()
{
    if (m_strNamedTemp.empty())
        return;
    const PendingFilesHold hold;
    unlink(m_strNamedTemp.c_str());
    DisarmPendingFile(m_nSlot);
    m_nSlot = -1;
    m_strNamedTemp.clear();
}

void CSafeFile::CloseFile()
{
    if (m_nFd >= 0)
        close(m_nFd);
    m_nFd = -1;
    m_strWritePath.clear();
}
