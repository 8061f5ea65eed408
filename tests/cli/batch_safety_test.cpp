// lumetto-batch trusted with a folder of photos: names and clashes, the options it takes and
// refuses, the same bytes for any number of jobs, nothing left behind by a signal.
#include <gtest/gtest.h>

#include <csignal>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "batch_fixture.h"

namespace fs = std::filesystem;

namespace {

class BatchSafety : public BatchTool {};

// Walks subfolders too and counts names that begin with a dot, folders included. The tests take
// zero to mean that no temporary file was left.
size_t HiddenFiles(const std::string& strFolder)
{
    size_t nCount = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(strFolder))
        nCount += entry.path().filename().string()[0] == '.';
    return nCount;
}

// A JPEG cut off while being written lacks the end marker FF D9 in its last two bytes, which is
// what tells a finished file from a partial one here.
bool IsWholeJpeg(const std::string& strBytes)
{
    return strBytes.size() > 4 && strBytes.compare(0, 2, "\xFF\xD8") == 0 &&
           strBytes.compare(strBytes.size() - 2, 2, "\xFF\xD9") == 0;
}

}  // namespace

// Each row sets up a folder, runs the tool once in it and checks exit status, messages and files.
// The rows lean on the default naming: p.jpg gives pm.jpg, so pm.jpg can be a result, an input, or
// both at once.
TEST_F(BatchSafety, NamesAndClashes)
{
    // 251 letters and ".jpg" make 255 bytes, the longest name common Linux file systems take. A
    // temporary name made by lengthening the output's name would not fit.
    const std::string strLong(251, 'a');
    const std::string strLongOutput = "out/" + strLong + ".jpg";
    // Rows leave out the trailing fields they do not need.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
    struct Case {
        // Names the row in failure messages, and one row is also picked out by this text further
        // down, so rewording that row means changing the comparison as well.
        const char* pWhat;
        std::vector<std::string> photos;  // JPEG inputs made for the case
        // The bytes may hold NULs. The NUL-separated list therefore passes its length, 5 + 1 + 7 +
        // 1 = 14, because a plain literal would end at the first NUL.
        std::vector<std::pair<std::string, std::string>> files;  // other files: name, bytes
        std::vector<std::string> args;
        // In these rows 0 means that nothing failed, skipped files included, 1 that some input
        // failed, and 2 that the command line or its output folder could not be used.
        int nExit;
        std::vector<std::string> errNeedles;
        std::vector<std::string> present;  // after the run
        std::vector<std::string> absent;
        // A file in the row's own folder unless it is /dev/null.
        std::string strStdin = "/dev/null";
        std::string strOutStart;  // what standard output begins with
    } cases[] = {
        {"two folders into one", {"d1/p.jpg", "d2/p.jpg"}, {}, {"d1/p.jpg", "d2/p.jpg", "-o", "out"}, 1,
         {"d1/p.jpg: out/pm.jpg would also be the result of d2/p.jpg", "0 written, 2 failed"}, {}, {"out/pm.jpg"}},
        {"one stem, two extensions", {"p.jpg"}, {{"p.bmp", "BM"}}, {"p.jpg", "p.bmp"}, 1,
         {"0 written, 2 failed"}, {}, {"pm.jpg"}},
        {"an earlier result caught by the glob", {"p.jpg", "pm.jpg"}, {}, {"p.jpg", "pm.jpg"}, 1,
         {"p.jpg: refusing to write over the input pm.jpg", "1 written, 1 failed"}, {"pmm.jpg"}, {}},
        {"numbered on request", {"d1/p.jpg", "d2/p.jpg"}, {}, {"--unique", "d1/p.jpg", "d2/p.jpg", "-o", "out"}, 0,
         {"2 written, 0 failed"}, {"out/pm.jpg", "out/pm-1.jpg"}, {}},
        {"one input into a folder with a slash", {"p.jpg"}, {}, {"p.jpg", "-o", "out/"}, 0, {}, {"out/pm.jpg"}, {}},
        {"one input into an existing folder", {"p.jpg"}, {}, {"p.jpg", "-o", "out"}, 0, {}, {"out/pm.jpg"}, {}},
        {"a folder made on request", {"p.jpg"}, {}, {"p.jpg", "-o", "new/deeper/"}, 0, {}, {"new/deeper/pm.jpg"}, {}},
        {"a file where the folder would be", {"p.jpg"}, {{"f", "x"}}, {"p.jpg", "-o", "f/"}, 2, {"'f/' is not a folder"}, {}, {}},
        {"a folder inside a file", {"p.jpg"}, {{"f", "x"}}, {"p.jpg", "-o", "f/g/"}, 2, {"cannot create the folder 'f/g/'"}, {}, {}},
        {"an empty list", {}, {{"list", ""}}, {"--files-from", "list", "-o", "out/"}, 0, {"0 written, 0 failed"}, {}, {}},
        {"a dry run names an input it cannot open", {"p.jpg"}, {}, {"-n", "p.jpg", "gone.jpg", "-o", "new/"}, 1,
         {"gone.jpg: No such file or directory"}, {}, {"new"}, "/dev/null", "stack: -r 1 -q 60\np.jpg -> new/pm.jpg\n"},
        {"a name of 255 bytes", {"p.jpg"}, {}, {"p.jpg", "-o", strLongOutput}, 0, {}, {strLongOutput}, {}},
        {"existing outputs left alone", {"p.jpg", "q.jpg"}, {{"out/pm.jpg", "old"}},
         {"--no-clobber", "p.jpg", "q.jpg", "-o", "out"}, 0, {"1 written, 1 skipped, 0 failed"}, {"out/qm.jpg"}, {}},
        {"suffix and format", {"p.jpg"}, {}, {"--suffix=_s", "-fbmp", "p.jpg"}, 0, {}, {"p_s.bmp"}, {"pm.jpg"}},
        {"standard output", {"p.jpg"}, {}, {"-o", "-", "-f", "ppm", "p.jpg"}, 0, {}, {}, {}, "/dev/null", "P6\n64 48\n255\n"},
        {"standard input", {"p.jpg"}, {}, {"-", "-o", "x.bmp"}, 0, {}, {"x.bmp"}, {}, "p.jpg"},
        {"a NUL-separated list", {"p.jpg", "q r.jpg"}, {{"list", std::string("p.jpg\0q r.jpg\0", 14)}},
         {"-0", "--files-from", "list", "-o", "out"}, 0, {"2 written, 0 failed"}, {"out/pm.jpg", "out/q rm.jpg"}, {}},
        {"a list on standard input", {"p.jpg", "q.jpg"}, {{"list", "p.jpg\nq.jpg\n"}},
         {"--files-from=-", "-o", "out"}, 0, {}, {"out/pm.jpg", "out/qm.jpg"}, {}, "list"},
        {"a dry run writes nothing", {"p.jpg", "pm.jpg"}, {}, {"-n", "-e", "frame", "-e", "glass:2", "--seed=4", "p.jpg", "pm.jpg"},
         1, {"p.jpg: refusing to write over the input pm.jpg"}, {}, {"pmm.jpg"}, "/dev/null",
         "stack: -r 1 -q 60 -e frame:1 -e glass:2,50 --seed 4\npm.jpg -> pmm.jpg\n"},
    };
#pragma GCC diagnostic pop
    int nCase = 0;
    for (const Case& c : cases) {
        // A folder for each row keeps one row's results from counting as another's inputs or
        // clashes.
        const std::string strFolder = m_dir.Path("case" + std::to_string(nCase++));
        // "out" exists before the run in every row, so "-o out" names a folder there. Rows about
        // making a folder use "new", which must not exist yet.
        for (const char* pSub : {"", "/d1", "/d2", "/out"})
            fs::create_directories(strFolder + pSub);
        // Photo takes names relative to m_dir, so the row's folder goes in front, as in
        // case0/d1/p.jpg.
        for (const std::string& strPhoto : c.photos)
            Photo(fs::path(strFolder).filename().string() + "/" + strPhoto);
        for (const auto& [strName, strBytes] : c.files)
            WriteFileBytes(strFolder + "/" + strName, strBytes);
        const std::string strStdin = c.strStdin == "/dev/null" ? c.strStdin : strFolder + "/" + c.strStdin;
        // Taken before the run, as pm.jpg is an input in some rows and at the same time the name
        // p.jpg's result would get.
        const std::string strBefore = ReadFileBytes(strFolder + "/pm.jpg");

        const Outcome outcome = Run(strFolder, c.args, strStdin);
        EXPECT_EQ(outcome.nExit, c.nExit) << c.pWhat << "\n" << outcome.strErr;
        for (const std::string& strNeedle : c.errNeedles)
            EXPECT_NE(outcome.strErr.find(strNeedle), std::string::npos) << c.pWhat << "\n" << outcome.strErr;
        for (const std::string& strName : c.present)
            EXPECT_TRUE(fs::exists(strFolder + "/" + strName)) << c.pWhat << ": " << strName;
        for (const std::string& strName : c.absent)
            EXPECT_FALSE(fs::exists(strFolder + "/" + strName)) << c.pWhat << ": " << strName;
        // Compares only as many bytes as the row gives. For PPM that is the header with the size
        // 64 by 48; a row that gives none accepts whatever was printed.
        EXPECT_EQ(outcome.strOut.substr(0, c.strOutStart.size()), c.strOutStart) << c.pWhat;
        // An input is never written over, an output to be left alone never touched.
        if (!strBefore.empty()) {
            EXPECT_EQ(ReadFileBytes(strFolder + "/pm.jpg"), strBefore) << c.pWhat;
        }
        if (std::string(c.pWhat) == "existing outputs left alone") {
            EXPECT_EQ(ReadFileBytes(strFolder + "/out/pm.jpg"), "old");
        }
        // Holds for refused and dry runs as well as for those that write.
        EXPECT_EQ(HiddenFiles(strFolder), 0u) << c.pWhat;
    }
}

// The first table gives values attached, separate and after "=", and repeats an option; the second
// holds command lines that must stop before any work, with status 2.
TEST_F(BatchSafety, OptionsAcceptedAndRefused)
{
    Photo("p.jpg");
    Photo("q.jpg");
    const std::string strFolder = m_dir.Path();
    struct Accepted {
        std::vector<std::string> args;
        // Each row has an output name of its own. The rows share one folder, so a shared name
        // could be there from an earlier row and prove nothing.
        const char* pOutput;  // what must exist afterwards
    } accepted[] = {
        {{"-q80", "p.jpg", "-o", "a1.jpg"}, "a1.jpg"},
        {{"-q", "80", "p.jpg", "-o", "a2.jpg"}, "a2.jpg"},
        {{"--quality=80", "p.jpg", "-o", "a3.jpg"}, "a3.jpg"},
        {{"--quality", "1", "-r8", "p.jpg", "-oa4.jpg"}, "a4.jpg"},
        {{"--reduce=4", "-q100", "--output=a5.jpg", "p.jpg"}, "a5.jpg"},
        {{"-j1", "--jobs=2", "-v", "p.jpg", "q.jpg", "-o", "./"}, "qm.jpg"},
        {{"--quiet", "-e", "frame:6", "--seed=0", "-o", "a6.bmp", "--", "p.jpg"}, "a6.bmp"},
        {{"--format=ppm", "p.jpg", "-o", "a7.out"}, "a7.out"},
    };
    for (const Accepted& a : accepted) {
        const Outcome outcome = Run(strFolder, a.args);
        EXPECT_EQ(outcome.nExit, 0) << a.args[0] << "\n" << outcome.strErr;
        EXPECT_TRUE(fs::exists(m_dir.Path(a.pOutput))) << a.args[0];
    }

    struct Refused {
        std::vector<std::string> args;
        // A part of the first line on standard error, enough to show that the right check refused
        // the arguments.
        const char* pMessage;
    } refused[] = {
        {{"-r", "3", "p.jpg"}, "the reduction must be 1, 2, 4, 8 or auto, not '3'"},
        {{"-r", "0", "p.jpg"}, "the reduction must be 1, 2, 4, 8 or auto, not '0'"},
        {{"-r", "-1", "p.jpg"}, "the reduction must be 1, 2, 4, 8 or auto, not '-1'"},
        {{"-r16", "p.jpg"}, "the reduction must be 1, 2, 4, 8 or auto, not '16'"},
        {{"-q", "0", "p.jpg"}, "the quality must be an integer from 1 to 100, not '0'"},
        {{"--quality=1000", "p.jpg"}, "the quality must be an integer from 1 to 100, not '1000'"},
        {{"-q", "8x", "p.jpg"}, "not '8x'"},
        {{"-o", "", "p.jpg"}, "the output name is empty"},
        {{"-j", "0", "p.jpg"}, "jobs must be an integer from 1"},
        {{"-f", "png", "p.jpg"}, "the format must be jpg, bmp or ppm, not 'png'"},
        {{"--suffix", "a/b", "p.jpg"}, "cannot contain '/'"},
        {{"--bogus", "p.jpg"}, "unknown option '--bogus'"},
        {{"-x", "p.jpg"}, "unknown option '-x'"},
        {{"p.jpg", "-q"}, "option '-q' needs a value"},
        {{"p.jpg", "--seed"}, "option '--seed' needs a value"},
        {{"-v", "--quiet", "p.jpg"}, "cannot go together"},
        {{"-o", "-", "p.jpg", "q.jpg"}, "-o - takes one input"},
        {{"-", "--files-from", "-"}, "standard input can be read only once"},
        {{"-"}, "needs -o FILE or -o -"},
        {{"p.jpg", "q.jpg", "-o", "x.jpg"}, "existing folder"},
        {{"p.jpg", "-o", "x.png"}, "unknown output format"},
        {{"--files-from", "missing.txt"}, "cannot read the list 'missing.txt'"},
        {{}, "no input"},
    };
    // The full text is rebuilt from the first line and the fixed second one, so a further line
    // fails the test. The prefix "lumetto-batch: " is 15 characters long, hence the 15 where the
    // message is cut out.
    for (const Refused& r : refused) {
        const Outcome outcome = Run(strFolder, r.args);
        EXPECT_EQ(outcome.nExit, 2) << r.pMessage;
        // One line that says what is wrong, one that says where to look.
        EXPECT_EQ(outcome.strErr, std::string("lumetto-batch: ") + outcome.strErr.substr(15, outcome.strErr.find('\n') - 15) +
                                      "\nTry 'lumetto-batch --help' for more information.\n");
        EXPECT_NE(outcome.strErr.find(r.pMessage), std::string::npos) << outcome.strErr;
    }

    const Outcome version = Run(strFolder, {"--version"});
    EXPECT_EQ(version.nExit, 0);
    // rfind with position 0 can match only at the very start, so this asks whether the text begins
    // with the name.
    EXPECT_EQ(version.strOut.rfind("lumetto-batch ", 0), 0u);
    EXPECT_EQ(std::count(version.strOut.begin(), version.strOut.end(), '\n'), 1);
}

// The run with one job sets the reference; the others must match it byte for byte, whatever order
// the workers finish in.
TEST_F(BatchSafety, AnyNumberOfJobsWritesTheSameBytes)
{
    std::vector<std::string> names;
    for (int i = 0; i < 7; ++i) {
        std::string strName = "p.jpg";
        // Inserting after the first letter turns "p.jpg" into "p0.jpg" up to "p6.jpg".
        strName.insert(1, std::to_string(i));  // GCC 12 warns wrongly about "p" + ...
        names.push_back(strName);
        // Sizes run from 90x70 to 132x100 and each file has its own seed, so results swapped
        // between files would show up as different bytes.
        Photo(strName, 90 + i * 7, 70 + i * 5, i * 11);
    }
    const std::vector<std::vector<std::string>> stacks = {
        {"-e", "frame:6"},
        {"-e", "frame:7", "-e", "glass:2,70"},
        {"-e", "glass:0,30", "-e", "sharp:80", "-e", "frame:6"},
    };
    for (size_t nStack = 0; nStack < stacks.size(); ++nStack) {
        std::vector<std::string> reference;
        // "1" must stay first, because the first round fills the reference. With 7 there can be a
        // worker for each file.
        for (const char* pJobs : {"1", "2", "3", "7"}) {
            // A folder for each stack and job count, such as out0_1, so no run meets another's
            // results.
            const std::string strOut = "out" + std::to_string(nStack) + "_" + pJobs;
            fs::create_directory(m_dir.Path(strOut));
            std::vector<std::string> args = stacks[nStack];
            args.insert(args.end(), {"--seed", "12345", "-j", pJobs, "-o", strOut});
            args.insert(args.end(), names.begin(), names.end());
            const Outcome outcome = Run(m_dir.Path(), args);
            ASSERT_EQ(outcome.nExit, 0) << outcome.strErr;
            // The whole of standard error is compared, so a stray warning fails here even when the
            // pictures are right.
            EXPECT_EQ(outcome.strErr, "lumetto-batch: 7 written, 0 failed\n") << pJobs;
            std::vector<std::string> results;
            for (const std::string& strName : names)
                results.push_back(ReadFileBytes(m_dir.Path(strOut + "/" + fs::path(strName).stem().string() + "m.jpg")));
            if (reference.empty())
                reference = results;
            // Compared inside EXPECT_TRUE, so a mismatch prints the stack, job count and name and
            // not two binary files.
            for (size_t i = 0; i < names.size(); ++i)
                EXPECT_TRUE(results[i] == reference[i]) << "stack " << nStack << ", -j " << pJobs << ", " << names[i];
        }
        // A file alone gives what it gives among others: each starts from the seed.
        for (size_t i : {0u, 4u}) {
            // Had the random state run on from one file to the next, the fifth file would come out
            // differently alone than after four others.
            std::vector<std::string> args = stacks[nStack];
            args.insert(args.end(), {"--seed", "12345", names[i], "-o", "alone.jpg"});
            ASSERT_EQ(Run(m_dir.Path(), args).nExit, 0);
            EXPECT_TRUE(ReadFileBytes(m_dir.Path("alone.jpg")) == reference[i]) << "stack " << nStack << ", " << names[i];
        }
    }
}

// Interrupts the tool while it writes, for each signal with one worker and with two. Every output
// must then be the old file or a complete new one, with no temporary file beside it.
TEST_F(BatchSafety, SignalsLeaveTheOldOutputsAndNoTemporaryFile)
{
    fs::create_directory(m_dir.Path("out"));
    std::vector<std::string> inputs;
    // Large pictures, saved at quality 100 below, keep the tool writing long enough for the signal
    // to arrive in the middle.
    for (int i = 0; i < 2; ++i)
        inputs.push_back(Photo("big" + std::to_string(i) + ".jpg", 3000, 2000, i));
    for (int nSignal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const char* pJobs : {"1", "2"}) {
            // Put back in every round, since the round before may have finished a file before it
            // was stopped.
            for (int i = 0; i < 2; ++i)
                WriteFileBytes(m_dir.Path("out/big" + std::to_string(i) + "m.jpg"), "old");
            const int nWatch = inotify_init1(IN_CLOEXEC);
            ASSERT_GE(nWatch, 0);
            // Set after the old outputs are written and before the tool starts. Earlier, the
            // test's own files could raise the event; later, the tool's first file could be
            // missed.
            inotify_add_watch(nWatch, m_dir.Path("out").c_str(), IN_CREATE);

            ProgramRun run;
            run.args = {LUMETTO_BATCH, "-q", "100", "-j", pJobs, "-o", m_dir.Path("out"), inputs[0], inputs[1]};
            run.strStderr = m_dir.Path("stderr.txt");
            const pid_t nPid = StartProgram(run);
            // The first temporary file appears: the signal comes while it is being written.
            alignas(inotify_event) char buffer[4096];
            // Blocks until something is created in the folder, which ties the signal to the tool's
            // progress and not to a guessed delay.
            ASSERT_GT(read(nWatch, buffer, sizeof buffer), 0);
            kill(nPid, nSignal);
            // The shell's convention for an end by signal: 130 for SIGINT, 143 for SIGTERM and 129
            // for SIGHUP.
            EXPECT_EQ(WaitProgram(nPid), 128 + nSignal) << strsignal(nSignal) << " -j " << pJobs;
            close(nWatch);

            EXPECT_EQ(HiddenFiles(m_dir.Path("out")), 0u) << strsignal(nSignal) << " -j " << pJobs;
            for (int i = 0; i < 2; ++i) {
                const std::string strBytes = ReadFileBytes(m_dir.Path("out/big" + std::to_string(i) + "m.jpg"));
                // Both are allowed because the signal may come before or after a finished file
                // takes its final name. A partial JPEG is neither.
                EXPECT_TRUE(strBytes == "old" || IsWholeJpeg(strBytes)) << strsignal(nSignal) << " -j " << pJobs;
            }
        }
    }
}

// With too little address space for another thread's stack every pass runs on one thread:
// the same bytes, or a named failure, never an abort with a temporary file left behind.
TEST_F(BatchSafety, NoThreadToBeHadMeansOneThread)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers need more address space than the limit leaves";
#endif
    Photo("big.jpg", 2000, 1500);
    fs::create_directory(m_dir.Path("free"));
    fs::create_directory(m_dir.Path("tight"));
    // Room for the program and its libraries, and for no thread's stack or only just.
    for (const rlim_t nLimit : {rlim_t(60) << 20, rlim_t(70) << 20})
    for (const char* pEffect : {"auto", "sharp", "frame:6", "glass"}) {
        for (const char* pJobs : {"1", "2"}) {
            SCOPED_TRACE(testing::Message() << pEffect << " -j " << pJobs << ", " << (nLimit >> 20) << " MB");
            // Ends with "-o" on purpose: each of the two runs appends its own output name,
            // free/big.jpg or tight/big.jpg.
            const std::vector<std::string> args = {LUMETTO_BATCH, "--seed", "3", "-e", pEffect, "-j", pJobs, "big.jpg",
                                                   "-o"};
            ProgramRun run;
            run.strFolder = m_dir.Path();
            run.args = args;
            run.args.push_back("free/big.jpg");
            // The run without the limit comes first and must succeed, as it supplies the bytes to
            // compare with.
            ASSERT_EQ(WaitProgram(StartProgram(run)), 0);
            run.args = args;
            run.args.push_back("tight/big.jpg");
            // Set only now, on the same ProgramRun, so the two runs differ in nothing but the
            // output name and this limit.
            run.nAddressSpaceLimit = nLimit;
            const int nExit = WaitProgram(StartProgram(run));
            // Either outcome is accepted, because whether the work fits depends on the effect and
            // the limit. A usage error, 2, is not.
            EXPECT_TRUE(nExit == 0 || nExit == 1) << nExit;
            if (nExit == 0) {
                // Read only after a success: after a failure, tight/big.jpg may still be the
                // result of an earlier round.
                EXPECT_EQ(ReadFileBytes(m_dir.Path("tight/big.jpg")), ReadFileBytes(m_dir.Path("free/big.jpg")));
            }
            EXPECT_EQ(HiddenFiles(m_dir.Path()), 0u);
        }
    }
}

// Passing a file size limit raises SIGXFSZ, which ends a process by default. Status 1 and a
// summary show that the tool outlived it, reported p.jpg and went on to q.jpg.
TEST_F(BatchSafety, AFileSizeLimitIsAnOrdinaryWriteError)
{
    Photo("p.jpg", 640, 480);
    Photo("q.jpg", 16, 16);
    for (const char* pOutput : {"pm.bmp", "pm.jpg"}) {
        WriteFileBytes(m_dir.Path(pOutput), "old");
        // "pOutput + 3" skips "pm." and leaves "bmp" or "jpg" as the format. At 640x480 p.jpg has
        // 307,200 pixels, far too many for 20,000 bytes as a bitmap, while the 16x16 q.jpg fits.
        const Outcome outcome = Run(m_dir.Path(), {"-q", "100", "-f", pOutput + 3, "p.jpg", "q.jpg"},
                                    "/dev/null", 20000);
        EXPECT_EQ(outcome.nExit, 1) << pOutput << "\n" << outcome.strErr;
        EXPECT_NE(outcome.strErr.find("p.jpg: "), std::string::npos) << outcome.strErr;
        EXPECT_NE(outcome.strErr.find("1 written, 1 failed"), std::string::npos) << outcome.strErr;
        // The failed write must not have touched the result of an earlier run.
        EXPECT_EQ(ReadFileBytes(m_dir.Path(pOutput)), "old");
        EXPECT_EQ(HiddenFiles(m_dir.Path()), 0u) << pOutput;
    }
}

// Three workers report at once. Each line must match one of three known shapes, so two messages
// mixed into one line would match none of them.
TEST_F(BatchSafety, MessagesAreWholeLinesAtEveryLevel)
{
    std::vector<std::string> args = {"-j", "3", "-o", "out/"};
    for (int i = 0; i < 6; ++i) {
        const std::string strName = std::string(1, char('a' + i)) + ".jpg";
        // True for i = 1 and 4, so b.jpg and e.jpg fail and the other four are written.
        if (i % 3 == 1)
            WriteFileBytes(m_dir.Path(strName), "not a picture");
        else
            Photo(strName, 40 + i, 30, i);
        args.push_back(strName);
    }
    fs::create_directory(m_dir.Path("out"));
    struct Level {
        const char* pOption;
        // Quiet leaves the 2 failures, the normal level adds the summary for 3, and verbose adds a
        // line for each of the 4 written files, making 7.
        size_t nLines;       // on standard error
        // "-j3" in the table only repeats the job count already given, so that row runs at the
        // normal level.
        bool bSummary;
    } levels[] = {{"--quiet", 2, false}, {"-j3", 3, true}, {"--verbose", 7, true}};
    for (const Level& level : levels) {
        // Each level starts with an empty folder, so nothing depends on results the level before
        // left.
        fs::remove_all(m_dir.Path("out"));
        fs::create_directory(m_dir.Path("out"));
        std::vector<std::string> levelArgs = args;
        levelArgs.insert(levelArgs.begin(), level.pOption);
        const Outcome outcome = Run(m_dir.Path(), levelArgs);
        EXPECT_EQ(outcome.nExit, 1) << level.pOption;
        EXPECT_EQ(std::count(outcome.strErr.begin(), outcome.strErr.end(), '\n'), long(level.nLines))
            << level.pOption << "\n" << outcome.strErr;
        std::istringstream lines(outcome.strErr);
        for (std::string strLine; std::getline(lines, strLine);) {
            const bool bFailure = strLine.rfind("lumetto-batch: b.jpg: ", 0) == 0 ||
                                  strLine.rfind("lumetto-batch: e.jpg: ", 0) == 0;
            // Input names here have one letter, so in "a.jpg -> out/am.jpg" the searched text
            // begins at position 1.
            const bool bWritten = strLine.find(".jpg -> out/") == 1 && strLine.find(" bytes)") != std::string::npos;
            const bool bSummary = strLine == "lumetto-batch: 4 written, 2 failed";
            EXPECT_TRUE(bFailure || bWritten || bSummary) << level.pOption << ": " << strLine;
        }
        EXPECT_EQ(outcome.strErr.find("lumetto-batch: 4 written, 2 failed\n") != std::string::npos, level.bSummary);
    }
}

// Standard error is a pseudo-terminal here. The output is split at each line-clearing sequence,
// and each piece must be a progress text or whole message lines, never a mix.
TEST_F(BatchSafety, ProgressOnATerminalCountsFinishedFilesAndNeverSharesALine)
{
    // O_NOCTTY keeps this terminal from becoming the controlling terminal of the test process.
    const int nMaster = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(nMaster, 0);
    // The other end can be opened only after both grantpt and unlockpt have succeeded.
    ASSERT_EQ(grantpt(nMaster), 0);
    ASSERT_EQ(unlockpt(nMaster), 0);
    std::vector<std::string> args = {LUMETTO_BATCH, "-j", "2", "-o", m_dir.Path("out/")};
    for (int i = 0; i < 6; ++i) {
        const std::string strName = m_dir.Path(std::string(1, char('a' + i)) + ".jpg");
        // b, d and f are no pictures, which gives three failures and three written files.
        if (i % 2)
            WriteFileBytes(strName, "not a picture");
        else
            Photo(fs::path(strName).filename().string(), 40, 30, i);
        args.push_back(strName);
    }
    fs::create_directory(m_dir.Path("out"));
    ProgramRun run;
    run.args = args;
    // The tool opens the terminal's other end by name as its standard error and so finds a
    // terminal there.
    run.strStderr = ptsname(nMaster);
    const pid_t nPid = StartProgram(run);
    // Read while it runs, so the terminal's buffer never fills.
    std::string strSeen;
    char buffer[4096];
    for (;;) {
        const ssize_t n = read(nMaster, buffer, sizeof buffer);
        // On Linux, reading fails with EIO once the program has closed its end, so an error is as
        // normal an end as 0.
        if (n <= 0)
            break;
        strSeen.append(buffer, static_cast<size_t>(n));
        // "failed" at the end of a line is how the summary closes, so reading can stop there. The
        // newline is still "\r\n" at this point.
        if (strSeen.find("failed\r\n") != std::string::npos)
            break;
    }
    EXPECT_EQ(WaitProgram(nPid), 1);
    close(nMaster);

    // The terminal writes "\r\n" for each newline.
    for (size_t nAt; (nAt = strSeen.find("\r\n")) != std::string::npos;)
        strSeen.replace(nAt, 2, "\n");
    // A return to the start of the line, then the escape sequence that erases to its end.
    const std::string strClear = "\r\033[K";
    int nLastCount = 0;
    size_t nMessages = 0;
    size_t nStart = 0;
    for (;;) {
        const size_t nEnd = strSeen.find(strClear, nStart);
        // After the last clearing sequence nEnd is npos, and the piece is all the rest.
        const std::string strPiece = strSeen.substr(nStart, nEnd == std::string::npos ? nEnd : nEnd - nStart);
        if (!strPiece.empty() && strPiece[0] == '[') {
            // A progress text alone: "[k/6] name", k counting finished files.
            EXPECT_EQ(strPiece.find('\n'), std::string::npos) << strPiece;
            // The count goes up before it is compared, so the texts must read [1/6], [2/6] and so
            // on without a gap or repeat. The names are not checked, as two workers may finish in
            // either order.
            EXPECT_EQ(strPiece.rfind("[" + std::to_string(++nLastCount) + "/6] ", 0), 0u) << strPiece;
        } else if (!strPiece.empty()) {
            // Whole message lines, each from the start of the line.
            EXPECT_EQ(strPiece.back(), '\n') << strPiece;
            std::istringstream lines(strPiece);
            for (std::string strLine; std::getline(lines, strLine); ++nMessages)
                EXPECT_EQ(strLine.rfind("lumetto-batch: ", 0), 0u) << strLine;
        }
        if (nEnd == std::string::npos)
            break;
        nStart = nEnd + strClear.size();
    }
    EXPECT_EQ(nLastCount, 6);
    EXPECT_EQ(nMessages, 4u);  // three failures and the summary
    EXPECT_NE(strSeen.find("lumetto-batch: 3 written, 3 failed\n"), std::string::npos) << strSeen;
}

// Three kinds of bad input: a truncated JPEG that still decodes with a warning, a file that is no
// picture, and a JPEG with 12-bit samples. The reason must come with the file's name for any job
// count.
TEST_F(BatchSafety, JpegTroubleIsNamedWithItsFileAndReason)
{
    Photo("whole.jpg", 96, 64);
    const std::string strWhole = ReadFileBytes(m_dir.Path("whole.jpg"));
    // The first half keeps the headers and loses the rest of the image data, so the decoder can
    // start but meets an early end.
    WriteFileBytes(m_dir.Path("cut.jpg"), strWhole.substr(0, strWhole.size() / 2));
    WriteFileBytes(m_dir.Path("text.jpg"), "not a picture");
    fs::copy_file(std::string(LUMETTO_TEST_DATA) + "/testorig12.jpg", m_dir.Path("twelve.jpg"));
    fs::create_directory(m_dir.Path("out"));
    struct Case {
        const char* pInput;
        int nExit;
        const char* pLine;  // the whole first line on standard error
    } cases[] = {
        {"cut.jpg", 0, "lumetto-batch: cut.jpg: Premature end of JPEG file"},  // a warning, still written
        {"text.jpg", 1, "lumetto-batch: text.jpg: not a picture Lumetto can open (JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM)"},
        {"twelve.jpg", 1, "lumetto-batch: twelve.jpg: Unsupported JPEG data precision 12"},
    };
    for (const Case& c : cases) {
        for (const char* pJobs : {"1", "2"}) {
            // With a second input, so that the workers carry the words when -j is 2.
            const Outcome outcome = Run(m_dir.Path(), {"-j", pJobs, "-o", "out/", c.pInput, "whole.jpg"});
            EXPECT_EQ(outcome.nExit, c.nExit) << c.pInput;
            // Only the first line is compared; the summary follows it.
            EXPECT_EQ(outcome.strErr.substr(0, outcome.strErr.find('\n')), c.pLine) << outcome.strErr;
        }
    }

    // A warning is no silent success; --strict makes it a failure, with nothing written.
    Outcome outcome = Run(m_dir.Path(), {"-o", "out/", "cut.jpg", "whole.jpg"});
    EXPECT_EQ(outcome.nExit, 0);
    // The leading newline demands that another line, the warning, comes before the summary.
    EXPECT_NE(outcome.strErr.find("\nlumetto-batch: 1 written, 1 written with warnings, 0 failed\n"), std::string::npos)
        << outcome.strErr;
    // The runs above wrote cutm.jpg here, which would spoil the check that --strict leaves none.
    // The next run has to make the folder again.
    fs::remove_all(m_dir.Path("out"));
    for (const char* pJobs : {"1", "2"}) {
        for (const char* pEffect : {"soft", "auto"}) {  // following the decode, and after it
            outcome = Run(m_dir.Path(), {"--strict", "-j", pJobs, "-e", pEffect, "-o", "out/", "cut.jpg", "whole.jpg"});
            EXPECT_EQ(outcome.nExit, 1);
            // Compared in full: the decoder's reason, the refusal, then a summary that still
            // counts whole.jpg as written.
            EXPECT_EQ(outcome.strErr, "lumetto-batch: cut.jpg: Premature end of JPEG file\n"
                                      "lumetto-batch: cut.jpg: not written: the input is damaged (--strict)\n"
                                      "lumetto-batch: 1 written, 1 failed\n");
            EXPECT_FALSE(fs::exists(m_dir.Path("out/cutm.jpg")));
            EXPECT_EQ(HiddenFiles(m_dir.Path("out")), 0u);
        }
    }
}

// File names can hold line breaks and terminal codes. Printed raw, they could split a message or
// act on the terminal, so they are shown in shell quoting.
TEST_F(BatchSafety, NamesInMessagesAreQuoted)
{
    // Holds a newline and the escape sequence that clears a terminal's screen.
    const std::string strOdd = "a\nb\x1b[2J.jpg";
    WriteFileBytes(m_dir.Path(strOdd), "not a picture");
    Photo("c d.jpg");
    const Outcome outcome = Run(m_dir.Path(), {"-v", "-o", "out/", strOdd, "c d.jpg"});
    EXPECT_EQ(outcome.nExit, 1);
    // Plain parts stand in single quotes and control characters in $'...', the escape character as
    // octal 033. A shell such as bash joins the pieces back into the original name.
    EXPECT_NE(outcome.strErr.find("lumetto-batch: 'a'$'\\n''b'$'\\033''[2J.jpg': not a picture Lumetto can open"), std::string::npos)
        << outcome.strErr;
    // A space is enough to have a name quoted, and the output name is quoted on its own.
    EXPECT_NE(outcome.strErr.find("'c d.jpg' -> 'out/c dm.jpg' (64x48, "), std::string::npos) << outcome.strErr;
    // The raw escape character must not appear anywhere on standard error.
    EXPECT_EQ(outcome.strErr.find('\x1b'), std::string::npos);
    const Outcome dry = Run(m_dir.Path(), {"-n", "-o", "out/", strOdd});
    // The plan on standard output quotes names in the same way. The file is listed although its
    // content is no picture.
    EXPECT_EQ(dry.strOut, "stack: -r 1 -q 60\n'a'$'\\n''b'$'\\033''[2J.jpg' -> 'out/a'$'\\n''b'$'\\033''[2Jm.jpg'\n");
}
