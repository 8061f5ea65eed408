// Outputs that are not plain new files: links, FIFOs, devices, descriptors, and files whose
// mode must survive being replaced.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch_fixture.h"

namespace fs = std::filesystem;

namespace {

// Looks only at the two ends: the start marker FF D8 and the end marker FF D9, with enough bytes
// that the two cannot overlap. The three bytes "old" fail on length alone, and nothing in between
// is decoded.
bool IsJpeg(const std::string& strBytes)
{
    return strBytes.size() > 4 && strBytes.compare(0, 2, "\xFF\xD8") == 0 &&
           strBytes.compare(strBytes.size() - 2, 2, "\xFF\xD9") == 0;
}

// lstat does not follow a link, so a link reports its own type and not its target's. The struct
// starts zeroed, so a path that cannot be read gives mode 0, which matches none of the S_IS tests.
mode_t ModeOf(const std::string& strPath)
{
    struct stat info {};
    lstat(strPath.c_str(), &info);
    return info.st_mode;
}

}  // namespace

// Writing by renaming a new file over the output would turn a link into a plain file and lose the
// old permissions. Each output here must keep both while its content changes.
TEST_F(BatchTool, LinksAreFollowedAndModesKept)
{
    Photo("p.jpg");
    const std::string strHere = m_dir.Path();
    WriteFileBytes(m_dir.Path("real.jpg"), "old");
    fs::create_symlink("real.jpg", m_dir.Path("link.jpg"));
    fs::create_directory(m_dir.Path("sub"));
    fs::create_symlink("../made.jpg", m_dir.Path("sub/dangling.jpg"));  // names a file yet to be
    WriteFileBytes(m_dir.Path("private.jpg"), "old");
    // chmod sets the exact bits, since the mode a new file gets depends on the umask.
    chmod(m_dir.Path("private.jpg").c_str(), 0600);
    WriteFileBytes(m_dir.Path("shared.jpg"), "old");
    chmod(m_dir.Path("shared.jpg").c_str(), 0664);

    for (const char* pOutput : {"link.jpg", "sub/dangling.jpg", "private.jpg", "shared.jpg"}) {
        const Outcome outcome = Run(strHere, {"p.jpg", "-o", pOutput});
        EXPECT_EQ(outcome.nExit, 0) << pOutput << "\n" << outcome.strErr;
    }
    EXPECT_TRUE(S_ISLNK(ModeOf(m_dir.Path("link.jpg"))));
    EXPECT_TRUE(IsJpeg(ReadFileBytes(m_dir.Path("real.jpg"))));
    EXPECT_TRUE(S_ISLNK(ModeOf(m_dir.Path("sub/dangling.jpg"))));
    EXPECT_TRUE(IsJpeg(ReadFileBytes(m_dir.Path("made.jpg"))));
    EXPECT_EQ(ModeOf(m_dir.Path("private.jpg")) & 07777, 0600u);
    EXPECT_EQ(ModeOf(m_dir.Path("shared.jpg")) & 07777, 0664u);
    EXPECT_TRUE(IsJpeg(ReadFileBytes(m_dir.Path("private.jpg"))));

    // Two links naming each other never resolve, so following them must end in the system's error
    // and not in an endless loop.
    fs::create_symlink("loop2.jpg", m_dir.Path("loop1.jpg"));
    fs::create_symlink("loop1.jpg", m_dir.Path("loop2.jpg"));
    const Outcome loop = Run(strHere, {"p.jpg", "-o", "loop1.jpg"});
    EXPECT_EQ(loop.nExit, 1);
    EXPECT_NE(loop.strErr.find("loop1.jpg: Too many levels of symbolic links"), std::string::npos) << loop.strErr;
}

TEST_F(BatchTool, DevicesFifosAndDescriptorsAreWrittenDirectly)
{
    Photo("p.jpg");
    const std::string strHere = m_dir.Path();
    // Standard output named as a file: the bytes arrive there, not in a renamed copy.
    Outcome outcome = Run(strHere, {"p.jpg", "-f", "jpg", "-o", "/dev/stdout"});
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_TRUE(IsJpeg(outcome.strOut));

    outcome = Run(strHere, {"p.jpg", "-f", "jpg", "-o", "/dev/null"});
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    // Had the result been renamed over the device, this would now be a regular file.
    EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));

    ASSERT_EQ(mkfifo(m_dir.Path("pipe.jpg").c_str(), 0600), 0);
    std::string strRead;
    // Opening a FIFO for reading waits for a writer and the other way round. Run returns only
    // after the tool has ended, so the reader needs a thread of its own, started first.
    std::thread reader([&] {
        const int nFd = open(m_dir.Path("pipe.jpg").c_str(), O_RDONLY);
        char buffer[4096];
        for (ssize_t n; nFd >= 0 && (n = read(nFd, buffer, sizeof buffer)) > 0;)
            strRead.append(buffer, static_cast<size_t>(n));
        if (nFd >= 0)
            close(nFd);
    });
    outcome = Run(strHere, {"p.jpg", "-o", "pipe.jpg"});
    // The thread fills strRead until the writer closes the pipe; only after the join may this
    // thread look at it.
    reader.join();
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_TRUE(IsJpeg(strRead));
    EXPECT_TRUE(S_ISFIFO(ModeOf(m_dir.Path("pipe.jpg"))));
    for (const fs::directory_entry& entry : fs::directory_iterator(strHere))
        EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}
