// The one way a file is written: whole or not at all, with the replaced file's access,
// nothing left behind.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <climits>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <string>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "files/safe_file.h"
#include "files/whole_file.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Writes strBytes through a safe file the way the program's writers do: by the path it gives.
CSafeFile::Result Write(CSafeFile& file, const std::string& strBytes, std::string* pError)
{
    if (!file.Open(pError))
        return CSafeFile::Result::Failed;
    WriteFileBytes(file.WritePath(), strBytes);
    return file.Commit(pError);
}

// What the hook fails: the unnamed file (as a file system without them would), and one step.
bool g_bNoUnnamed = false;
std::optional<SafeFileStep> g_failStep;
int FailAsTold(SafeFileStep step)
{
    if (step == SafeFileStep::Unnamed && g_bNoUnnamed)
        return EOPNOTSUPP;
    return step == g_failStep ? EIO : 0;
}

struct FaultHook {
    FaultHook(bool bNoUnnamed, std::optional<SafeFileStep> failStep = std::nullopt)
    {
        g_bNoUnnamed = bNoUnnamed;
        g_failStep = failStep;
        SetSafeFileFaultHook(FailAsTold);
    }
    ~FaultHook() { SetSafeFileFaultHook(nullptr); }
};

// A POSIX ACL as the kernel stores it: user::rw-, user:<nUser>:r--, group::---, mask::r--,
// other::---.
std::string AclGrantingRead(uint32_t nUser)
{
    struct Entry {
        uint16_t nTag, nPerm;
        uint32_t nId;
    };
    const uint32_t kUndefined = 0xFFFFFFFFu;
    const Entry entries[] = {{0x01, 6, kUndefined}, {0x02, 4, nUser}, {0x04, 0, kUndefined},
                             {0x10, 4, kUndefined}, {0x20, 0, kUndefined}};
    std::string strAcl(4, '\0');
    const uint32_t nVersion = 2;
    std::memcpy(strAcl.data(), &nVersion, 4);
    strAcl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return strAcl;
}

std::string Attribute(const std::string& strPath, const char* pszName)
{
    char buffer[1024];
    const ssize_t n = getxattr(strPath.c_str(), pszName, buffer, sizeof buffer);
    return n < 0 ? std::string("(none)") : std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

TEST(SafeFile, AFailureAtAnyStepLeavesTheOldFileAndNothingElse)
{
    const struct Case {
        const char* pName;
        SafeFileStep step;
        bool bUnnamed;  // false: the file system has no unnamed files
    } cases[] = {
        {"create", SafeFileStep::Create, true},   {"sync", SafeFileStep::Sync, true},
        {"link", SafeFileStep::Link, true},       {"rename", SafeFileStep::Rename, true},
        {"named sync", SafeFileStep::Sync, false}, {"named rename", SafeFileStep::Rename, false},
    };
    for (const Case& c : cases) {
        for (const bool bBackup : {false, true}) {
            TempDir dir;
            WriteFileBytes(dir.Path("photo.jpg"), "old");
            const std::set<std::string> before = FolderNames(dir.Path());
            {
                const FaultHook hook(!c.bUnnamed, c.step);
                BackupRule backup;
                if (bBackup)
                    backup.kind = BackupRule::Kind::Numbered;
                CSafeFile file(dir.Path("photo.jpg"), false, backup);
                std::string strError;
                EXPECT_EQ(Write(file, "new", &strError), CSafeFile::Result::Failed) << c.pName;
                EXPECT_NE(strError.find(std::strerror(EIO)), std::string::npos) << c.pName << ": " << strError;
            }
            EXPECT_EQ(ReadFileBytes(dir.Path("photo.jpg")), "old") << c.pName;
            EXPECT_EQ(FolderNames(dir.Path()), before) << c.pName << (bBackup ? " with a backup" : "");
        }
    }
}

TEST(SafeFile, TheNewFileIsCompleteAndAloneWhicheverWayItWasMade)
{
    for (const bool bUnnamed : {true, false}) {
        TempDir dir;
        WriteFileBytes(dir.Path("old.jpg"), "old");
        const FaultHook hook(!bUnnamed);
        for (const char* pName : {"old.jpg", "new.jpg"}) {
            CSafeFile file(dir.Path(pName));
            std::string strError;
            ASSERT_TRUE(file.Open(&strError)) << strError;
            WriteFileBytes(file.WritePath(), std::string(100000, 'x'));
            // Before the commit the name still holds what it held, and a hidden file is
            // there only on the named way, private to its owner.
            EXPECT_EQ(FolderNames(dir.Path()).size(), bUnnamed ? 1u : 2u) << pName;
            if (!bUnnamed)
                for (const std::string& strName : FolderNames(dir.Path()))
                    if (strName[0] == '.') {
                        EXPECT_EQ(FileMode(dir.Path(strName)), 0600u);
                    }
            ASSERT_EQ(file.Commit(&strError), CSafeFile::Result::Done) << strError;
            EXPECT_EQ(ReadFileBytes(dir.Path(pName)), std::string(100000, 'x'));
        }
        EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"new.jpg", "old.jpg"})) << bUnnamed;
        // A file of its own gets the umask's mode.
        const mode_t nMask = umask(022);
        umask(nMask);
        EXPECT_EQ(FileMode(dir.Path("new.jpg")), 0666u & ~nMask);
    }
}

TEST(SafeFile, AReplacedFileHandsOnModeAclAndAttributes)
{
    TempDir dir;
    const std::string strPath = dir.Path("private.jpg");
    WriteFileBytes(strPath, "old");
    ASSERT_EQ(chmod(strPath.c_str(), 0600), 0);
    if (setxattr(strPath.c_str(), "user.comment", "holiday", 7, 0) != 0)
        GTEST_SKIP() << "no user attributes here: " << std::strerror(errno);
    const std::string strAcl = AclGrantingRead(65534);
    if (setxattr(strPath.c_str(), "system.posix_acl_access", strAcl.data(), strAcl.size(), 0) != 0)
        GTEST_SKIP() << "no ACLs here: " << std::strerror(errno);
    const mode_t nMode = FileMode(strPath);  // the ACL's mask is the group's bits: 0640
    const std::string strStoredAcl = Attribute(strPath, "system.posix_acl_access");

    for (const bool bUnnamed : {true, false}) {
        const FaultHook hook(!bUnnamed);
        CSafeFile file(strPath);
        std::string strError;
        ASSERT_EQ(Write(file, bUnnamed ? "new" : "newer", &strError), CSafeFile::Result::Done) << strError;
        EXPECT_EQ(ReadFileBytes(strPath), bUnnamed ? "new" : "newer");
        EXPECT_EQ(FileMode(strPath), nMode);
        EXPECT_EQ(Attribute(strPath, "user.comment"), "holiday");
        EXPECT_EQ(Attribute(strPath, "system.posix_acl_access"), strStoredAcl);
    }
}

TEST(SafeFile, ALinkIsFollowedAndKept)
{
    TempDir dir;
    fs::create_directory(dir.Path("real"));
    WriteFileBytes(dir.Path("real/photo.jpg"), "old");
    fs::create_symlink("real/photo.jpg", dir.Path("link.jpg"));
    CSafeFile file(dir.Path("link.jpg"));
    std::string strError;
    ASSERT_EQ(Write(file, "new", &strError), CSafeFile::Result::Done) << strError;
    EXPECT_TRUE(fs::is_symlink(dir.Path("link.jpg")));
    EXPECT_EQ(ReadFileBytes(dir.Path("real/photo.jpg")), "new");
    EXPECT_EQ(FolderNames(dir.Path("real")), std::set<std::string>{"photo.jpg"});
}

TEST(SafeFile, KeepingAnExistingNameLeavesItUntouched)
{
    for (const bool bUnnamed : {true, false}) {
        TempDir dir;
        WriteFileBytes(dir.Path("taken.jpg"), "old");
        const FaultHook hook(!bUnnamed);
        CSafeFile taken(dir.Path("taken.jpg"), true);
        std::string strError;
        EXPECT_EQ(Write(taken, "new", &strError), CSafeFile::Result::TargetExists);
        EXPECT_EQ(ReadFileBytes(dir.Path("taken.jpg")), "old");
        CSafeFile free(dir.Path("free.jpg"), true);
        EXPECT_EQ(Write(free, "new", &strError), CSafeFile::Result::Done) << strError;
        EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"free.jpg", "taken.jpg"}));
    }
}

TEST(SafeFile, ABackupNeverReplacesAFile)
{
    TempDir dir;
    const std::string strPath = dir.Path("p.jpg");
    auto replace = [&](BackupRule::Kind kind, const std::string& strBytes, const std::string& strSuffix = "~") {
        BackupRule rule;
        rule.kind = kind;
        rule.strSuffix = strSuffix;
        CSafeFile file(strPath, false, rule);
        std::string strError;
        const CSafeFile::Result result = Write(file, strBytes, &strError);
        return result == CSafeFile::Result::Done ? std::string("done") : strError;
    };
    WriteFileBytes(strPath, "v1");
    EXPECT_EQ(replace(BackupRule::Kind::Simple, "v2", ".orig"), "done");
    EXPECT_EQ(ReadFileBytes(strPath + ".orig"), "v1");
    // Again: the true original stays, and so does the name's content.
    const std::string strRefusal = replace(BackupRule::Kind::Simple, "v3", ".orig");
    EXPECT_NE(strRefusal.find("already exists"), std::string::npos) << strRefusal;
    EXPECT_EQ(ReadFileBytes(strPath + ".orig"), "v1");
    EXPECT_EQ(ReadFileBytes(strPath), "v2");
    // Numbered: one above the highest, whatever the gaps.
    WriteFileBytes(strPath + ".~4~", "older");
    EXPECT_EQ(replace(BackupRule::Kind::Numbered, "v3"), "done");
    EXPECT_EQ(ReadFileBytes(strPath + ".~5~"), "v2");
    // Existing: numbered where numbered ones are; simple ("~") in a folder without them.
    EXPECT_EQ(replace(BackupRule::Kind::Existing, "v4"), "done");
    EXPECT_EQ(ReadFileBytes(strPath + ".~6~"), "v3");
    EXPECT_EQ(ReadFileBytes(strPath), "v4");
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"p.jpg", "p.jpg.orig", "p.jpg.~4~", "p.jpg.~5~", "p.jpg.~6~"}));
    // No original: nothing to keep.
    fs::remove(strPath);
    EXPECT_EQ(replace(BackupRule::Kind::Simple, "v5"), "done");
    EXPECT_FALSE(fs::exists(strPath + "~"));
}

TEST(SafeFile, AFullFileSystemKeepsTheOldFile)
{
    TempDir dir;
    const std::string strMount = dir.Path("small");
    fs::create_directory(strMount);
    if (mount("tmpfs", strMount.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    const std::string strPath = strMount + "/photo.jpg";
    WriteFileBytes(strPath, std::string(20000, 'o'));
    std::string strError;
    {
        CSafeFile file(strPath);
        ASSERT_TRUE(file.Open(&strError)) << strError;
        const int nFd = open(file.WritePath().c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        ASSERT_GE(nFd, 0);
        const std::string strBig(200000, 'n');
        EXPECT_LT(write(nFd, strBig.data(), strBig.size()), static_cast<ssize_t>(strBig.size()));
        close(nFd);
        // The writer saw the failure; the file goes with the object.
    }
    EXPECT_EQ(ReadFileBytes(strPath), std::string(20000, 'o'));
    EXPECT_EQ(FolderNames(strMount), std::set<std::string>{"photo.jpg"});
    // And a small file still fits afterwards: nothing of the failed one holds space.
    EXPECT_TRUE(WriteWholeFile(strPath, std::string(40000, 'n'), &strError)) << strError;
    EXPECT_EQ(ReadFileBytes(strPath).size(), 40000u);
    umount(strMount.c_str());
}

TEST(SafeFile, StandardOutputAndDevicesAreWrittenDirectly)
{
    CSafeFile device("/dev/null");
    std::string strError;
    ASSERT_TRUE(device.Open(&strError)) << strError;
    EXPECT_TRUE(device.IsDirect());
    EXPECT_EQ(device.WritePath(), "/dev/null");
    EXPECT_EQ(device.Commit(&strError), CSafeFile::Result::Done);
    // A whole file to a missing folder fails with the reason and makes nothing.
    TempDir dir;
    EXPECT_FALSE(WriteWholeFile(dir.Path("missing/recipe.txt"), "x", &strError));
    EXPECT_NE(strError.find(std::strerror(ENOENT)), std::string::npos) << strError;
}

// Without /proc a writer is handed the hidden name of a safe write in flight; a second safe
// write there writes into that file, so the first one's mode and flush still reach the result.
TEST(SafeFile, AWriteHandedAFileInFlightWritesIntoIt)
{
    TempDir dir;
    const FaultHook hook(true);
    CSafeFile outer(dir.Path("out.jpg"));
    std::string strError;
    ASSERT_TRUE(outer.Open(&strError)) << strError;
    std::string strHidden;
    for (const std::string& strName : FolderNames(dir.Path()))
        if (strName[0] == '.')
            strHidden = dir.Path(strName);
    ASSERT_FALSE(strHidden.empty());
    CSafeFile inner(strHidden);
    ASSERT_EQ(Write(inner, "picture", &strError), CSafeFile::Result::Done) << strError;
    EXPECT_TRUE(inner.IsDirect());
    ASSERT_EQ(outer.Commit(&strError), CSafeFile::Result::Done) << strError;
    EXPECT_EQ(ReadFileBytes(dir.Path("out.jpg")), "picture");
    EXPECT_EQ(FolderNames(dir.Path()), (std::set<std::string>{"out.jpg"}));
    const mode_t nMask = umask(022);
    umask(nMask);
    EXPECT_EQ(FileMode(dir.Path("out.jpg")), 0666u & ~nMask);
}

TEST(SafeFile, TheHiddenNameFitsWheneverTheNameFits)
{
    TempDir dir;
    const FaultHook hook(true);  // the named way, where the temporary name shows
    for (size_t nLength : {1u, 5u, 246u, 247u, 248u, 250u, 255u}) {
        const std::string strName(nLength, 'a');
        const std::string strTemplate = TempNameTemplate(strName, NAME_MAX);
        EXPECT_LE(strTemplate.size(), size_t(NAME_MAX)) << nLength;
        EXPECT_EQ(strTemplate[0], '.');  // hidden
        CSafeFile file(dir.Path(strName));
        std::string strError;
        ASSERT_EQ(Write(file, "picture", &strError), CSafeFile::Result::Done) << nLength << ": " << strError;
        EXPECT_EQ(ReadFileBytes(dir.Path(strName)), "picture");
    }
    EXPECT_EQ(FolderNames(dir.Path()).size(), 7u);  // only the results are left
    {
        CSafeFile dropped(dir.Path("other.jpg"));  // never put in place
        std::string strError;
        ASSERT_TRUE(dropped.Open(&strError)) << strError;
    }
    EXPECT_EQ(FolderNames(dir.Path()).size(), 7u);
}
