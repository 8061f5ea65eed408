// The options a batch user asks for beside the effects: times kept, encoder choices, sizes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "batch_fixture.h"

namespace fs = std::filesystem;

namespace {

struct timespec ModificationTime(const std::string& strPath)
{
    struct stat info {};
    stat(strPath.c_str(), &info);
    return info.st_mtim;
}

struct timespec AccessTime(const std::string& strPath)
{
    struct stat info {};
    stat(strPath.c_str(), &info);
    return info.st_atim;
}

}  // namespace

TEST_F(BatchTool, PreserveKeepsTheInputsTimes)
{
    const struct timespec times[2] = {{1000000000, 123456789}, {978307200, 987654321}};  // access, modification
    Photo("p.jpg");
    Photo("q.jpg");
    for (const char* pJobs : {"1", "2"}) {
        const std::string strOut = std::string("out") + pJobs + "/";
        for (const char* pEffect : {"sharp", "auto"}) {  // following the decode, and after it
            // Set afresh: reading an input moves its access time.
            for (const char* pName : {"p.jpg", "q.jpg"})
                ASSERT_EQ(utimensat(AT_FDCWD, m_dir.Path(pName).c_str(), times, 0), 0);
            const Outcome outcome = Run(m_dir.Path(), {"-p", "-j", pJobs, "-e", pEffect, "-o", strOut, "p.jpg", "q.jpg"});
            ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
            for (const char* pOutput : {"pm.jpg", "qm.jpg"}) {
                const std::string strPath = m_dir.Path(strOut + pOutput);
                EXPECT_EQ(ModificationTime(strPath).tv_sec, times[1].tv_sec) << strPath;
                EXPECT_EQ(ModificationTime(strPath).tv_nsec, times[1].tv_nsec) << strPath;
                EXPECT_EQ(AccessTime(strPath).tv_sec, times[0].tv_sec) << strPath;
            }
        }
    }
    ASSERT_EQ(Run(m_dir.Path(), {"p.jpg", "-o", "plain.jpg"}).nExit, 0);
    EXPECT_GT(ModificationTime(m_dir.Path("plain.jpg")).tv_sec, times[1].tv_sec);
}
