// The options a batch user asks for beside the effects: times kept, encoder choices, sizes.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>

#include "batch_fixture.h"

namespace fs = std::filesystem;

namespace {

// Runs the batch tool on photos in the fixture's folder and judges it by exit code, messages and
// the files left on disk. Exit 0 means all went well, 1 that some file failed and 2 that the
// options were refused. Where exact output matters, the expected bytes come from a second run with
// the choice spelled out, such as a fixed -q or -r, so the tests hold no stored pictures. The time
// helpers only stat a file, which leaves its access time alone.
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
    // In the order utimensat takes them. The access time is the later one, so swapping the two
    // would show, and the nanoseconds are not zero, so times cut to whole seconds would show too.
    const struct timespec times[2] = {{1000000000, 123456789}, {978307200, 987654321}};  // access, modification
    Photo("p.jpg");
    Photo("q.jpg");
    for (const char* pJobs : {"1", "2"}) {
        // The trailing slash makes this a folder though it does not exist yet; each job count gets
        // its own.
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
                // Nothing here has opened the output for reading, so its access time is still the
                // one the tool set.
                EXPECT_EQ(AccessTime(strPath).tv_sec, times[0].tv_sec) << strPath;
            }
        }
    }
    // The counter-check: without -p the result carries the time it was written, long after the
    // input's.
    ASSERT_EQ(Run(m_dir.Path(), {"p.jpg", "-o", "plain.jpg"}).nExit, 0);
    EXPECT_GT(ModificationTime(m_dir.Path("plain.jpg")).tv_sec, times[1].tv_sec);
}

// Measures the file size at each quality first, then asks the search for sizes on and around those
// steps and compares its pick with the table.
TEST_F(BatchTool, TargetSizeIsTheHighestQualityThatFits)
{
    // The casts keep the low eight bits, so the colours wrap round: at x = 40, y = 0 the first is
    // 280 - 256 = 24. That gives the encoder detail to spend bytes on.
    WriteTestJpeg(m_dir.Path("p.jpg"), 96, 72, [](int x, int y) { return Rgb{uint8_t(x * 7 ^ y), uint8_t(y * 5), uint8_t(x * y)}; },
                  JpegKind::WithExif);
    // The sizes -q gives, the metadata included, with the optimized tables a size search uses.
    std::vector<long long> sizes(101, 0);
    for (int q = 1; q <= 100; ++q) {
        ASSERT_EQ(Run(m_dir.Path(), {"--optimize", "-e", "soft", "-q", std::to_string(q), "p.jpg", "-o", "q.jpg"}).nExit, 0);
        sizes[q] = static_cast<long long>(ReadFileBytes(m_dir.Path("q.jpg")).size());
    }
    // An exact fit must be accepted, one byte less than the size at 80 must rule 80 out, and four
    // times the largest size must still stop at 100.
    for (long long nTarget : {sizes[1], sizes[37], sizes[37] + 1, sizes[80] - 1, sizes[100], sizes[100] * 4}) {
        int nBest = 1;
        // Goes through all qualities instead of stopping at the first that is too big, so it finds
        // the highest fit even if the sizes do not rise at each step.
        for (int q = 1; q <= 100; ++q)
            if (sizes[q] <= nTarget)
                nBest = q;
        const Outcome outcome = Run(m_dir.Path(), {"-v", "-e", "soft", "--target-size", std::to_string(nTarget), "p.jpg", "-o", "t.jpg"});
        ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
        // The closing bracket keeps quality 8 from matching 80.
        EXPECT_NE(outcome.strErr.find("quality " + std::to_string(nBest) + ")"), std::string::npos) << outcome.strErr;
        ASSERT_EQ(Run(m_dir.Path(), {"--optimize", "-e", "soft", "-q", std::to_string(nBest), "p.jpg", "-o", "q.jpg"}).nExit, 0);
        EXPECT_EQ(ReadFileBytes(m_dir.Path("t.jpg")), ReadFileBytes(m_dir.Path("q.jpg"))) << nTarget;
    }
    // Asked not to, the search keeps the standard tables, and so picks a lower quality.
    const Outcome plain = Run(m_dir.Path(), {"-v", "--no-optimize", "-e", "soft", "--target-size", std::to_string(sizes[80]),
                                            "p.jpg", "-o", "t.jpg"});
    ASSERT_EQ(plain.nExit, 0) << plain.strErr;
    // The last mention is taken, and 8 is the length of "quality "; atoi stops at the first
    // character after the digits.
    const size_t nAt = plain.strErr.rfind("quality ");
    ASSERT_NE(nAt, std::string::npos) << plain.strErr;
    const std::string strQuality = std::to_string(std::atoi(plain.strErr.c_str() + nAt + 8));
    // No --optimize here: -q alone uses the standard tables, the ones --no-optimize made the
    // search keep.
    ASSERT_EQ(Run(m_dir.Path(), {"-e", "soft", "-q", strQuality, "p.jpg", "-o", "q.jpg"}).nExit, 0);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("t.jpg")), ReadFileBytes(m_dir.Path("q.jpg")));
    // One byte under the smallest size there is. The option itself is valid, so this is a failed
    // file with exit 1, and the message says what quality 1 would take.
    const Outcome tooSmall = Run(m_dir.Path(), {"-e", "soft", "--target-size", std::to_string(sizes[1] - 1), "p.jpg", "-o", "t.jpg"});
    EXPECT_EQ(tooSmall.nExit, 1);
    EXPECT_NE(tooSmall.strErr.find("p.jpg: cannot be made " + std::to_string(sizes[1] - 1) +
                                   " bytes or smaller: at quality 1 it takes " + std::to_string(sizes[1]) + " bytes"),
              std::string::npos)
        << tooSmall.strErr;
    // A dry run is enough to show that a size is accepted: k and M in either case, with or without
    // a B.
    for (const char* pSize : {"1k", "2M", "1K", "500kb", "500kB", "500KB", "2MB"})
        EXPECT_EQ(Run(m_dir.Path(), {"-n", "--target-size", pSize, "p.jpg"}).nExit, 0) << pSize;
    // Refused as options, with exit 2. The long one has a valid unit, but its product, about 1e20,
    // does not fit in 64 bits.
    for (const char* pSize : {"0", "-5k", "5x", "k", "2G", "99999999999999M", "5kbb", "5 k"})
        EXPECT_EQ(Run(m_dir.Path(), {"--target-size", pSize, "p.jpg"}).nExit, 2) << pSize;
}

// 400x300 in a box of 150x150 is scaled by 0.375 to 150x112.5, written as 150x113. The byte
// comparisons after the table then show which decode reduction auto chose.
TEST_F(BatchTool, MaxSizeFitsTheBoxAndAutoReductionCoversIt)
{
    Photo("wide.jpg", 400, 300, 1);
    Photo("small.jpg", 120, 90, 2);
    const struct Case {
        std::vector<std::string> args;
        // The bracket and the comma hold both numbers fast, so 1150x113 or 150x1130 would not
        // match.
        const char* pSize;  // in the verbose line
    } cases[] = {
        {{"--max-size", "150x150", "--filter", "box", "wide.jpg", "-o", "a.jpg"}, "(150x113, "},
        {{"--max-size=150x150", "--filter=box", "-r", "auto", "wide.jpg", "-o", "auto.jpg"}, "(150x113, "},
        {{"--max-size", "150x150", "--filter", "box", "-r", "2", "wide.jpg", "-o", "r2.jpg"}, "(150x113, "},
        {{"--max-size", "150x150", "wide.jpg", "-o", "lanczos.jpg"}, "(150x113, "},
        {{"--max-size", "150x150", "-r", "auto", "wide.jpg", "-o", "lanczos_auto.jpg"}, "(150x113, "},
        {{"--max-size", "1920x1080", "-r", "auto", "small.jpg", "-o", "small_out.jpg"}, "(120x90, "},
        {{"--max-size", "150x150", "-e", "frame:6", "--seed", "1", "wide.jpg", "-o", "frame.jpg"}, "(150x113, "},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("-v");
        const Outcome outcome = Run(m_dir.Path(), args);
        EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
        EXPECT_NE(outcome.strErr.find(c.pSize), std::string::npos) << outcome.strErr;
    }
    // With the box filter auto is 2 here: 200x150 still covers 150x113 turned either way, 100x75 does not.
    EXPECT_EQ(ReadFileBytes(m_dir.Path("auto.jpg")), ReadFileBytes(m_dir.Path("r2.jpg")));
    // Shows that the reduction does change the bytes, without which the equality above would prove
    // little.
    EXPECT_NE(ReadFileBytes(m_dir.Path("auto.jpg")), ReadFileBytes(m_dir.Path("a.jpg")));
    // The default Lanczos filter keeps twice the result's size in the decode: 200x150 is
    // not twice 150x113, so auto is 1 here; and the filters differ.
    EXPECT_EQ(ReadFileBytes(m_dir.Path("lanczos_auto.jpg")), ReadFileBytes(m_dir.Path("lanczos.jpg")));
    EXPECT_NE(ReadFileBytes(m_dir.Path("lanczos.jpg")), ReadFileBytes(m_dir.Path("a.jpg")));
    // A picture that fits is written as without --max-size.
    ASSERT_EQ(Run(m_dir.Path(), {"small.jpg", "-o", "small_plain.jpg"}).nExit, 0);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("small_out.jpg")), ReadFileBytes(m_dir.Path("small_plain.jpg")));

    // "150" is the longer side now, "50%" a share; these stay refused.
    for (const char* pSize : {"0x10", "10x", "x10", "10x10x", "70000x10", "0%", "101%", "%", "1.5x2"})
        EXPECT_EQ(Run(m_dir.Path(), {"--max-size", pSize, "wide.jpg"}).nExit, 2) << pSize;
    // Auto works the reduction out from the box, so without --max-size it has nothing to go by.
    const Outcome lone = Run(m_dir.Path(), {"-r", "auto", "wide.jpg"});
    EXPECT_EQ(lone.nExit, 2);
    EXPECT_NE(lone.strErr.find("-r auto goes with --max-size"), std::string::npos);
}

TEST_F(BatchTool, RecursiveMirrorsTheTreeAndFollowsNoFolderLink)
{
    fs::create_directories(m_dir.Path("photos/sub/deeper"));
    fs::create_directories(m_dir.Path("elsewhere"));
    // c.jpg and c.jpeg in one folder both lead to cm.jpg. x.jpg lies outside photos and can be
    // reached from there only through the link made below.
    for (const char* pName : {"photos/a.jpg", "photos/sub/a.jpg", "photos/sub/deeper/b.JPEG", "photos/sub/c.jpg",
                              "photos/sub/c.jpeg", "elsewhere/x.jpg"})
        Photo(pName);
    WriteFileBytes(m_dir.Path("photos/notes.txt"), "not a photo");
    // The target is read from the link's own folder, so ../elsewhere is the one beside photos.
    fs::create_directory_symlink("../elsewhere", m_dir.Path("photos/link"));

    const Outcome outcome = Run(m_dir.Path(), {"-R", "-o", "out/", "photos"});
    EXPECT_EQ(outcome.nExit, 1);  // the clash in sub/
    EXPECT_NE(outcome.strErr.find("out/photos/sub/cm.jpg would also be the result of photos/sub/c.jpeg"), std::string::npos)
        << outcome.strErr;
    // Both files of the clash fail and neither wins the name. notes.txt is passed over and is not
    // counted as a failure.
    EXPECT_NE(outcome.strErr.find("3 written, 2 failed"), std::string::npos) << outcome.strErr;
    for (const char* pMade : {"out/photos/am.jpg", "out/photos/sub/am.jpg", "out/photos/sub/deeper/bm.jpg"})
        EXPECT_TRUE(fs::exists(m_dir.Path(pMade))) << pMade;
    for (const char* pNot : {"out/photos/sub/cm.jpg", "out/photos/link", "out/photos/notesm.jpg", "out/elsewhere"})
        EXPECT_FALSE(fs::exists(m_dir.Path(pNot))) << pNot;

    // Without -o each result goes beside its input; a dry run lists the walk in name order.
    const Outcome dry = Run(m_dir.Path(), {"-R", "-n", "--unique", "photos/sub/"});
    EXPECT_EQ(dry.nExit, 0) << dry.strErr;
    EXPECT_EQ(dry.strOut, "stack: -r 1 -q 60\n"
                          "photos/sub/a.jpg -> photos/sub/am.jpg\n"
                          "photos/sub/c.jpeg -> photos/sub/cm.jpg\n"
                          "photos/sub/c.jpg -> photos/sub/cm-1.jpg\n"
                          "photos/sub/deeper/b.JPEG -> photos/sub/deeper/bm.jpg\n");
    // A folder given as an input may be a link; an empty walk writes nothing.
    fs::create_directory(m_dir.Path("empty"));
    // The same link that the walk passed by is followed when named outright, and its own name, not
    // that of its target, is used under out2/.
    EXPECT_EQ(Run(m_dir.Path(), {"-R", "-o", "out2/", "photos/link", "empty"}).nExit, 0);
    EXPECT_TRUE(fs::exists(m_dir.Path("out2/link/xm.jpg")));
}

TEST_F(BatchTool, InPlaceReplacesEachInputKeepingModeTimesAndABackup)
{
    Photo("p.jpg", 64, 48, 1);
    Photo("q.jpg", 64, 48, 2);
    // A mode that differs from the usual 0644 of a new file, so a replacement that did not copy it
    // would be noticed.
    chmod(m_dir.Path("p.jpg").c_str(), 0640);
    const struct timespec times[2] = {{1000000000, 0}, {978307200, 5}};
    ASSERT_EQ(utimensat(AT_FDCWD, m_dir.Path("p.jpg").c_str(), times, 0), 0);
    // Reading may move the access time set above, but only the modification time is checked later.
    const std::string strOriginal = ReadFileBytes(m_dir.Path("p.jpg"));

    Outcome outcome = Run(m_dir.Path(), {"--in-place", "--backup", ".orig", "-e", "soft", "p.jpg", "q.jpg"});
    ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_EQ(ReadFileBytes(m_dir.Path("p.jpg.orig")), strOriginal);
    // p.jpg already holds the result, so the reference is made from the backup. Equal bytes show
    // that replacing in place gives the same picture as an ordinary run.
    ASSERT_EQ(Run(m_dir.Path(), {"-e", "soft", "p.jpg.orig", "-o", "ref.jpg"}).nExit, 0);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("p.jpg")), ReadFileBytes(m_dir.Path("ref.jpg")));
    struct stat info {};
    ASSERT_EQ(stat(m_dir.Path("p.jpg").c_str(), &info), 0);
    // The mask drops the file type and leaves the permission bits.
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(info.st_mtim.tv_sec, times[1].tv_sec);
    EXPECT_EQ(info.st_mtim.tv_nsec, times[1].tv_nsec);
    EXPECT_TRUE(fs::exists(m_dir.Path("q.jpg.orig")));

    // A link given as the input stays a link; the file it names is replaced.
    fs::create_symlink("q.jpg", m_dir.Path("link.jpg"));
    // This is already the result of the first run; softening it once more changes the bytes again,
    // which shows that the write went through the link.
    const std::string strQ = ReadFileBytes(m_dir.Path("q.jpg"));
    outcome = Run(m_dir.Path(), {"--in-place", "-e", "soft", "link.jpg"});
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_TRUE(fs::is_symlink(m_dir.Path("link.jpg")));
    EXPECT_NE(ReadFileBytes(m_dir.Path("q.jpg")), strQ);

    // Two spellings of one file: the first is replaced, and the second is reported and makes the
    // exit code 1, so the effect is not applied twice.
    outcome = Run(m_dir.Path(), {"--in-place", "p.jpg", "./p.jpg"});
    EXPECT_EQ(outcome.nExit, 1);
    EXPECT_NE(outcome.strErr.find("./p.jpg: the same file as p.jpg: replaced once"), std::string::npos) << outcome.strErr;

    // Combinations that contradict each other or lack their partner are errors in the options,
    // hence exit 2 and not 1. A slash in the backup suffix would point into another folder.
    const struct Refused {
        std::vector<std::string> args;
        const char* pMessage;
    } refused[] = {
        {{"--in-place", "-o", "x.jpg", "p.jpg"}, "--in-place cannot go with -o"},
        {{"--in-place", "--no-clobber", "p.jpg"}, "--in-place cannot go with --no-clobber"},
        {{"--backup", "~", "p.jpg"}, "--backup goes with --in-place"},
        {{"--in-place", "--backup", "a/b", "p.jpg"}, "the backup suffix must be"},
        {{"--in-place", "-"}, "--in-place cannot replace standard input"},
    };
    for (const Refused& r : refused) {
        outcome = Run(m_dir.Path(), r.args);
        EXPECT_EQ(outcome.nExit, 2) << r.pMessage;
        EXPECT_NE(outcome.strErr.find(r.pMessage), std::string::npos) << outcome.strErr;
    }
}
