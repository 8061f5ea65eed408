// Every file the batch tool writes is replaced whole or not at all, keeps what the replaced
// file allowed, leaves nothing beside it, and stays where the user asked.
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <set>
#include <signal.h>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "batch_fixture.h"

namespace fs = std::filesystem;

namespace {


// Returns the value of user.note, or "(none)" when getxattr fails, which covers a missing
// attribute, a file system without user attributes and a value longer than the 64-byte buffer. The
// value carries no terminating null, so the string is built from the returned length.
std::string UserAttribute(const std::string& strPath)
{
    char buffer[64];
    const ssize_t n = getxattr(strPath.c_str(), "user.note", buffer, sizeof buffer);
    return n < 0 ? std::string("(none)") : std::string(buffer, static_cast<size_t>(n));
}

}  // namespace

TEST_F(BatchTool, EveryWriterReplacesWholeOrNotAtAll)
{
    // The first two writers replace a file under out/, the last two replace the input itself;
    // several steps below tell them apart by comparing strTarget with strInput. The input name is
    // appended after args, so args.back() is still the last option and can be tested for
    // "numbered".
    const struct Writer {
        const char* pName;
        std::vector<std::string> args;  // before the input
        const char* pTarget;            // the file the run replaces
    } writers[] = {
        {"-o FILE", {"-e", "soft", "-o", "out/result.jpg"}, "out/result.jpg"},
        {"-o DIR/", {"-e", "soft", "-o", "out/"}, "out/pm.jpg"},
        {"--in-place", {"-e", "soft", "--in-place"}, "p.jpg"},
        {"--backup", {"-e", "soft", "--in-place", "--backup", "numbered"}, "p.jpg"},
    };
    // FullDisk is played by a file size limit on the run. Link sets up nothing for the in-place
    // writers, whose target is the input, so for them it repeats the plain case.
    enum class Fault { None, FullDisk, PrivateWithAttribute, Link };
    // They must exist before the first folder listing is taken. The in-place writers' folder is
    // the test folder itself, and a stream file first appearing during a run would count as
    // something left behind.
    for (const char* pName : {"stdout.bin", "stderr.txt"})  // the runs' own, beside the inputs
        WriteFileBytes(m_dir.Path(pName), "");
    for (const Writer& w : writers) {
        for (const Fault fault : {Fault::None, Fault::FullDisk, Fault::PrivateWithAttribute, Fault::Link}) {
            const std::string strCase = std::string(w.pName) + " fault " + std::to_string(int(fault));
            fs::remove_all(m_dir.Path("out"));
            // The prefix match also removes backups such as p.jpg.~1~. One left from an earlier
            // case would push the next numbered backup to another number, while the check below
            // expects ~1~.
            for (const auto& entry : fs::directory_iterator(m_dir.Path()))
                if (entry.path().filename().string().rfind("p.jpg", 0) == 0)
                    fs::remove(entry.path());
            fs::create_directories(m_dir.Path("out/real"));
            const std::string strInput = Photo("p.jpg", 320, 240, 3);
            const std::string strTarget = m_dir.Path(w.pTarget);
            // Differs from strTarget only in the Link case, where strTarget is the link and
            // strFile the file it leads to. Contents, mode, attribute and folder listing are
            // checked on strFile.
            std::string strFile = strTarget;  // where the bytes land
            if (strTarget != strInput) {
                if (fault == Fault::Link) {
                    strFile = m_dir.Path("out/real/target.jpg");
                    // A relative link is resolved from the folder it lies in, here out/, so this
                    // one leads to out/real/target.jpg.
                    fs::create_symlink("real/target.jpg", strTarget);
                }
                WriteFileBytes(strFile, "the file before");
            }
            bool bAttribute = false;  // where the file system has user attributes
            if (fault == Fault::PrivateWithAttribute) {
                // A private mode shows whether the replacement took over the old file's
                // permissions: a new file created with common defaults would be readable by
                // others.
                chmod(strFile.c_str(), 0600);
                bAttribute = setxattr(strFile.c_str(), "user.note", "kept", 4, 0) == 0;
            }
            // Both snapshots come after the fault is set up and just before the run, so any
            // difference found later is the run's doing. For the in-place writers strBefore holds
            // the photo itself.
            const std::string strBefore = ReadFileBytes(strFile);
            const std::set<std::string> namesBefore = FolderNames(fs::path(strFile).parent_path());

            std::vector<std::string> args = w.args;
            args.push_back("p.jpg");
            // The result does not fit into 3000 bytes, so writing it has to fail partway. The
            // other cases run without a limit.
            const Outcome outcome = Run(m_dir.Path(), args, "/dev/null", fault == Fault::FullDisk ? 3000 : RLIM_INFINITY);
            if (fault == Fault::FullDisk) {
                EXPECT_EQ(outcome.nExit, 1) << strCase;
                EXPECT_EQ(ReadFileBytes(strFile), strBefore) << strCase;
                // The listing must be exactly the earlier one: neither a partly written file nor,
                // for the --backup writer, a backup of a file that was not replaced.
                EXPECT_EQ(FolderNames(fs::path(strFile).parent_path()), namesBefore) << strCase;
                continue;
            }
            ASSERT_EQ(outcome.nExit, 0) << strCase << ": " << outcome.strErr;
            const std::string strAfter = ReadFileBytes(strFile);
            EXPECT_NE(strAfter, strBefore) << strCase;
            // FF D9 is the JPEG end-of-image marker, which a file cut short would lack.
            EXPECT_EQ(strAfter.substr(strAfter.size() - 2), "\xFF\xD9") << strCase;  // complete
            // Replacing the link itself would leave a plain file here and the old bytes in
            // out/real/target.jpg; the link has to survive while the file behind it changes.
            if (fault == Fault::Link && strTarget != strInput) {
                EXPECT_TRUE(fs::is_symlink(strTarget)) << strCase;
            }
            if (fault == Fault::PrivateWithAttribute) {
                EXPECT_EQ(FileMode(strFile), 0600u) << strCase;
                if (bAttribute) {
                    EXPECT_EQ(UserAttribute(strFile), "kept") << strCase;
                }
            }
            // Nothing beside it but the backup asked for.
            std::set<std::string> expected = namesBefore;
            // The replaced file existed before the run, so its name is already in the set and the
            // insert changes nothing. Only the numbered backup adds a name.
            expected.insert(fs::path(strFile).filename().string());
            if (w.args.back() == "numbered")
                expected.insert("p.jpg.~1~");
            EXPECT_EQ(FolderNames(fs::path(strFile).parent_path()), expected) << strCase;
        }
    }
}

TEST_F(BatchTool, ABackupNeverReplacesAnExistingFile)
{
    Photo("p.jpg", 64, 48, 1);
    const std::string strOriginal = ReadFileBytes(m_dir.Path("p.jpg"));
    // A value such as ".orig" is used as a suffix, so the backup becomes p.jpg.orig.
    ASSERT_EQ(Run(m_dir.Path(), {"--in-place", "--backup", ".orig", "-e", "soft", "p.jpg"}).nExit, 0);
    const std::string strFirst = ReadFileBytes(m_dir.Path("p.jpg"));
    // Run twice: the second run is refused for that file; the true original stays.
    const Outcome again = Run(m_dir.Path(), {"--in-place", "--backup", ".orig", "-e", "soft", "p.jpg"});
    EXPECT_EQ(again.nExit, 1);
    EXPECT_NE(again.strErr.find("'p.jpg.orig' already exists"), std::string::npos) << again.strErr;
    // After the first run p.jpg is already processed. Had the second run written its backup, these
    // bytes would be in p.jpg.orig and the original would be gone; p.jpg must also stay as the
    // first run left it.
    EXPECT_EQ(ReadFileBytes(m_dir.Path("p.jpg.orig")), strOriginal);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("p.jpg")), strFirst);
    // Another input of the same run named like a backup is no backup to lose.
    Photo("q.jpg", 64, 48, 2);
    Photo("q.jpg~", 64, 48, 3);
    const std::string strOther = ReadFileBytes(m_dir.Path("q.jpg~"));
    // The simple backup of q.jpg would be named q.jpg~, which is the second input. That file fails
    // and makes the exit status 1, while q.jpg~ is still processed in its own right.
    const Outcome both = Run(m_dir.Path(), {"--in-place", "--backup", "simple", "-e", "soft", "q.jpg", "q.jpg~"});
    EXPECT_EQ(both.nExit, 1);
    EXPECT_NE(ReadFileBytes(m_dir.Path("q.jpg~")), strOther);  // processed as an input, never as a backup
    // Numbered keeps every one.
    EXPECT_EQ(Run(m_dir.Path(), {"--in-place", "--backup", "numbered", "-e", "soft", "p.jpg"}).nExit, 0);
    // "t" acts as another spelling of numbered. The first numbered run saved strFirst as ~1~, so
    // this one has to move on to ~2~ and leave ~1~ and p.jpg.orig alone.
    EXPECT_EQ(Run(m_dir.Path(), {"--in-place", "--backup", "t", "-e", "soft", "p.jpg"}).nExit, 0);
    EXPECT_EQ(ReadFileBytes(m_dir.Path("p.jpg.~1~")), strFirst);
    EXPECT_TRUE(fs::exists(m_dir.Path("p.jpg.~2~")));
    EXPECT_EQ(ReadFileBytes(m_dir.Path("p.jpg.orig")), strOriginal);
}

TEST_F(BatchTool, InPlaceKeepsTheFormatItsNameSays)
{
    Photo("p.jpg");
    const std::string strBefore = ReadFileBytes(m_dir.Path("p.jpg"));
    // Writing in place keeps the name, so this would put BMP data into a file called .jpg. It is
    // refused before the file changes, whereas naming the format it already has is accepted below.
    const Outcome outcome = Run(m_dir.Path(), {"--in-place", "-f", "bmp", "p.jpg"});
    EXPECT_EQ(outcome.nExit, 1);
    EXPECT_NE(outcome.strErr.find("keeps the format its name says (jpg), not bmp"), std::string::npos) << outcome.strErr;
    EXPECT_EQ(ReadFileBytes(m_dir.Path("p.jpg")), strBefore);
    EXPECT_EQ(Run(m_dir.Path(), {"--in-place", "-f", "jpg", "p.jpg"}).nExit, 0);
}

TEST_F(BatchTool, AKillAtAnyMomentLeavesOldOrNewAndNothingElse)
{
    const std::vector<std::string> inputs = {"a.jpg", "b.jpg", "c.jpg"};
    for (size_t i = 0; i < inputs.size(); ++i)
        Photo(inputs[i], 1600, 1200, static_cast<int>(i));
    // Two jobs for three inputs let a kill find two files in progress and one not yet begun.
    std::vector<std::string> args = {"-j", "2", "-e", "soft", "-q", "95", "-o", "out/"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    // The complete results, and the time a run takes.
    const auto start = std::chrono::steady_clock::now();
    // This undisturbed run gives the bytes that count as finished. Comparing later rounds with
    // them relies on the same inputs and arguments producing the same bytes each time.
    ASSERT_EQ(Run(m_dir.Path(), args).nExit, 0);
    const auto nRunMicros =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
    std::set<std::string> finished;
    for (const char* pName : {"am.jpg", "bm.jpg", "cm.jpg"})
        finished.insert(ReadFileBytes(m_dir.Path("out/") + pName));

    // The fixed seed repeats the same sequence of random numbers; the delays made from them still
    // scale with the measured run time.
    std::mt19937 random(12345);
    int nKilledMidway = 0;
    for (int nRound = 0; nRound < 24; ++nRound) {
        // Each output starts as an old file of its own, so old and new are told apart.
        for (const char* pName : {"am.jpg", "bm.jpg", "cm.jpg"})
            WriteFileBytes(m_dir.Path("out/") + pName, "old " + std::string(pName));
        // The program is started directly because the test needs its process id while it is still
        // running. The arguments go to execvp, so the program's path has to come first.
        ProgramRun run;
        run.args = args;
        run.args.insert(run.args.begin(), LUMETTO_BATCH);
        run.strFolder = m_dir.Path();
        const pid_t nPid = StartProgram(run);
        ASSERT_GT(nPid, 0);
        // The delay lies between 0 and the whole measured time, both included, so kills are spread
        // from start-up to the end of the run. The + 1 also keeps the divisor above zero.
        std::this_thread::sleep_for(std::chrono::microseconds(random() % (nRunMicros + 1)));
        // The child has not been waited for yet, so its process id cannot have passed to another
        // process even if it has already finished; the signal then has no effect.
        kill(nPid, SIGKILL);
        // WaitProgram returns 128 + SIGKILL only when the signal ended the run. A run that
        // finished first returns its own exit status and is not counted.
        nKilledMidway += WaitProgram(nPid) == 128 + SIGKILL;
        for (const char* pName : {"am.jpg", "bm.jpg", "cm.jpg"}) {
            const std::string strBytes = ReadFileBytes(m_dir.Path("out/") + pName);
            EXPECT_TRUE(strBytes == "old " + std::string(pName) || finished.count(strBytes)) << nRound << " " << pName;
        }
        // Nothing partial anywhere. A complete result may keep its hidden name only when the
        // kill falls between its link and its rename (a few instructions; rare under load).
        for (const std::string& strName : FolderNames(m_dir.Path("out"))) {
            if (strName == "am.jpg" || strName == "bm.jpg" || strName == "cm.jpg")
                continue;
            // A leftover is tolerated only with the full bytes of a finished result and the same
            // mode as a regular output. It is then removed so that later rounds do not meet it
            // again.
            EXPECT_TRUE(finished.count(ReadFileBytes(m_dir.Path("out/") + strName))) << nRound << " " << strName;
            EXPECT_EQ(FileMode(m_dir.Path("out/") + strName), FileMode(m_dir.Path("out/am.jpg")));
            fs::remove(m_dir.Path("out/") + strName);
        }
    }
    // If every run had finished before its kill, the checks above would have shown nothing about
    // interruption.
    EXPECT_GT(nKilledMidway, 0);
}

TEST_F(BatchTool, RecursiveResultsStayInsideTheOutputFolder)
{
    fs::create_directories(m_dir.Path("top/photos/sub"));
    Photo("top/photos/a.jpg");
    Photo("top/photos/sub/b.jpg");
    const std::string strWork = m_dir.Path("top/photos");
    // ".." leads its tree by its real name, inside out/.
    Outcome outcome = Run(m_dir.Path("top/photos/sub"), {"-R", "..", "-o", "../../out/"});
    // From top/photos/sub, ".." is top/photos and "../../out/" is top/out, so the results belong
    // under top/out/photos.
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_TRUE(fs::exists(m_dir.Path("top/out/photos/am.jpg")));
    EXPECT_TRUE(fs::exists(m_dir.Path("top/out/photos/sub/bm.jpg")));
    // Joining ".." to the output folder literally would turn out/../sub/bm.jpg into
    // top/sub/bm.jpg, outside the output folder.
    EXPECT_FALSE(fs::exists(m_dir.Path("top/sub")));

    // An output folder inside the tree is never walked: a second run does the same work.
    outcome = Run(strWork, {"-R", ".", "-o", "web/"});
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    outcome = Run(strWork, {"-R", ".", "-o", "web/", "-v"});
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    // "." is again led by its real name, photos, so results land in web/photos. Walking into web/
    // would produce web/photos/web, which must show up neither in the verbose messages nor on
    // disk.
    EXPECT_EQ(outcome.strErr.find("web/photos/web"), std::string::npos) << outcome.strErr;
    EXPECT_FALSE(fs::exists(strWork + "/web/photos/web"));

    // A link in the output tree that leads out of it is refused, not followed.
    fs::create_directories(m_dir.Path("elsewhere"));
    fs::create_directories(m_dir.Path("top/linked"));
    // The results for photos go to linked/photos, and this link would carry them into elsewhere/.
    // That folder has to remain empty.
    fs::create_directory_symlink(m_dir.Path("elsewhere"), m_dir.Path("top/linked/photos"));
    outcome = Run(m_dir.Path("top"), {"-R", "photos", "-o", "linked/"});
    EXPECT_EQ(outcome.nExit, 1);
    EXPECT_NE(outcome.strErr.find("would lie outside 'linked/'"), std::string::npos) << outcome.strErr;
    EXPECT_TRUE(fs::is_empty(m_dir.Path("elsewhere")));

    // A photo named twice is written once.
    outcome = Run(m_dir.Path("top"), {"-o", "twice/", "photos/a.jpg", "photos/../photos/a.jpg"});
    // Both spellings name one file and lead to the same output, twice/am.jpg. The repetition must
    // not be reported as a clash.
    EXPECT_EQ(outcome.nExit, 0) << outcome.strErr;
    EXPECT_TRUE(fs::exists(m_dir.Path("top/twice/am.jpg")));
}

TEST_F(BatchTool, AnUnreadableSubfolderFailsAloneAndTheRestIsDone)
{
    fs::create_directories(m_dir.Path("photos/locked"));
    fs::create_directories(m_dir.Path("photos/open"));
    Photo("photos/open/a.jpg");
    Photo("photos/locked/b.jpg");
    // With no permissions left, an ordinary user can neither list the folder nor enter it.
    chmod(m_dir.Path("photos/locked").c_str(), 0);
    std::vector<std::string> args = {LUMETTO_BATCH, "-R", "photos", "-o", "out/"};
    if (geteuid() == 0) {
        // Root reads every folder: the run goes as nobody, in a folder nobody may use.
        if (access("/usr/bin/setpriv", X_OK) != 0)
            GTEST_SKIP() << "needs setpriv to run as another user";
        // The other user must be able to create out/ here and to read the open part of the tree.
        // stderr.txt is no concern, as StartProgram opens it before exec, while still root.
        chmod(m_dir.Path().c_str(), 0777);
        chmod(m_dir.Path("photos").c_str(), 0755);
        chmod(m_dir.Path("photos/open").c_str(), 0755);
        chmod(m_dir.Path("photos/open/a.jpg").c_str(), 0644);
        args.insert(args.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
    }
    ProgramRun run;
    run.args = args;
    run.strFolder = m_dir.Path();
    run.strStderr = m_dir.Path("stderr.txt");
    const int nExit = WaitProgram(StartProgram(run));
    // Access is given back before any check, so that the folder can be deleted afterwards whatever
    // the outcome.
    chmod(m_dir.Path("photos/locked").c_str(), 0755);
    const std::string strErr = ReadFileBytes(m_dir.Path("stderr.txt"));
    EXPECT_EQ(nExit, 1) << strErr;
    EXPECT_NE(strErr.find("photos/locked: cannot read the folder"), std::string::npos) << strErr;
    EXPECT_TRUE(fs::exists(m_dir.Path("out/photos/open/am.jpg"))) << strErr;
}

TEST_F(BatchTool, EchoedValuesAreQuoted)
{
    Photo("p.jpg");
    // The messages show control characters in the shell's $'...' form, so byte 1 appears as \001
    // and escape as \033. The literal "so\x01" "ft" is in two pieces because a hex escape would
    // otherwise take the f as another digit.
    const struct Case {
        std::vector<std::string> args;
        const char* pMessage;
    } cases[] = {
        {{"--strip=1", "p.jpg"}, "option '--strip' takes no value"},
        {{"--verbose=yes", "p.jpg"}, "option '--verbose' takes no value"},
        {{"-e", "so\x01" "ft", "p.jpg"}, "unknown effect 'so'$'\\001''ft'"},
        {{"-q", "9\x1b[2J", "p.jpg"}, "not '9'$'\\033''[2J'"},
        {{"-f", "gif\n", "p.jpg"}, "not 'gif'$'\\n'"},
    };
    for (const Case& c : cases) {
        const Outcome outcome = Run(m_dir.Path(), c.args);
        // Bad arguments end with 2, unlike the 1 that the other tests expect when a file fails.
        EXPECT_EQ(outcome.nExit, 2) << c.pMessage;
        EXPECT_NE(outcome.strErr.find(c.pMessage), std::string::npos) << outcome.strErr;
        // A raw escape byte could drive the terminal that shows the message, so only its quoted
        // form may appear.
        EXPECT_EQ(outcome.strErr.find('\x1b'), std::string::npos);
    }
}
