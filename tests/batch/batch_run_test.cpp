// A run tells its sink of every file, counts exactly, stops when asked and leaves no
// temporary file behind, in one process or in several.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "batch/batch_run.h"
#include "effects/effect_type.h"
#include "engine/random.h"
#include "settings/app_settings.h"
#include "tests/support/test_files.h"

namespace fs = std::filesystem;

namespace {

// A copy of what one report said, kept so that the test can look at it after the run.
struct Record {
    std::string strLabel;
    FileOutcome::Status status;
    std::vector<BatchMessage> messages;
    size_t nFinished;
};

// Keeps the reports in the order they arrive. Set nExpectedTotal before the run, because each
// report is checked against it at once.
class RecordingSink : public BatchSink {
public:
    void FileFinished(const PlannedFile& file, const FileOutcome& outcome, size_t nFinished, size_t nTotal) override
    {
        records.push_back({file.strLabel, outcome.status, outcome.messages, nFinished});
        EXPECT_EQ(nTotal, nExpectedTotal);
    }
    // Asks for the stop by the number of reports so far, not by time, so the point of cancelling
    // does not depend on the machine's speed.
    bool Cancelled() override { return nCancelAfter && records.size() >= nCancelAfter; }

    std::vector<Record> records;
    size_t nExpectedTotal = 0;
    size_t nCancelAfter = 0;  // 0: never
};

// Each test gets its own folder, with helpers to put small photographs in it and to count what a
// run leaves.
class BatchRun : public testing::Test {
protected:
    std::string Photo(const std::string& strName)
    {
        const std::string strPath = m_dir.Path(strName);
        WriteTestJpeg(strPath, 40, 30, [](int x, int y) { return Rgb{uint8_t(x * 6), uint8_t(y * 8), uint8_t(x ^ y)}; });
        return strPath;
    }

    // Counts every entry whatever its name, so a temporary file left behind would show up in the
    // number.
    size_t FilesIn(const std::string& strFolder)
    {
        return static_cast<size_t>(std::distance(fs::directory_iterator(strFolder), fs::directory_iterator()));
    }

    TempDir m_dir;
};

}  // namespace

TEST_F(BatchRun, EveryFileReachesTheSinkOnceAndTheTotalsAgree)
{
    fs::create_directory(m_dir.Path("out"));
    WriteFileBytes(m_dir.Path("bad.jpg"), "not a picture");
    // Naming am.jpg here does not need the file to exist yet; it is written just below, before the
    // outputs are planned.
    const std::vector<std::string> inputs = {Photo("a.jpg"), m_dir.Path("bad.jpg"), Photo("b.jpg"),
                                             m_dir.Path("am.jpg"), Photo("c.jpg")};
    WriteFileBytes(m_dir.Path("am.jpg"), "an earlier result");
    OutputRule rule;  // beside the inputs: a.jpg would replace the input am.jpg
    BatchSettings settings;
    settings.steps.push_back({EFFECT_FRAME, {6, 0, 0}, std::nullopt});
    settings.seed = 3;
    // Differs from the step's 6, so a run that left its own value in the global record would be
    // caught at the end of the loop.
    AppSettings.FrameMode = 4;
    // The second pass finds bm.jpg from the first already there and must still count two files
    // written.
    for (int nJobs : {1, 2}) {
        settings.nJobs = nJobs;
        RecordingSink sink;
        sink.nExpectedTotal = inputs.size();
        const BatchTotals totals = RunBatch(settings, PlanOutputs(inputs, rule), sink);
        EXPECT_EQ(totals.nWritten, 2u) << nJobs;  // b, c
        EXPECT_EQ(totals.nFailed, 3u) << nJobs;   // a refused, bad and am.jpg undecodable
        ASSERT_EQ(sink.records.size(), inputs.size());
        EXPECT_EQ(sink.records[0].strLabel, inputs[0]);  // the refusal comes first
        EXPECT_NE(sink.records[0].messages.at(0).strText.find("refusing to write over the input"), std::string::npos);
        // Reports may come in another order than the inputs, so only the running count, 1 to 5, is
        // tied to the position. Each failure must carry one message.
        for (size_t i = 0; i < sink.records.size(); ++i) {
            EXPECT_EQ(sink.records[i].nFinished, i + 1);
            if (sink.records[i].status == FileOutcome::Status::Failed) {
                ASSERT_EQ(sink.records[i].messages.size(), 1u);
                // rfind with position 0 tests for a prefix: the message must begin with the file's
                // label and a colon.
                EXPECT_EQ(sink.records[i].messages[0].strText.rfind(sink.records[i].strLabel + ": ", 0), 0u);
            }
        }
        // The run leaves the process as it found it.
        EXPECT_EQ(AppSettings.FrameMode, 4);
    }
    EXPECT_TRUE(fs::exists(m_dir.Path("bm.jpg")));
    // The refused write must leave the input's bytes untouched, after both passes.
    EXPECT_EQ(ReadFileBytes(m_dir.Path("am.jpg")), "an earlier result");
}

TEST_F(BatchRun, CancellingKeepsFinishedResultsAndNoTemporaryFile)
{
    // The inputs have a folder of their own, so that the output folders hold nothing but what the
    // runs put there.
    fs::create_directory(m_dir.Path("in"));
    std::vector<std::string> inputs;
    for (int i = 0; i < 6; ++i)
        inputs.push_back(Photo("in/p" + std::to_string(i) + ".jpg"));
    BatchSettings settings;
    settings.steps.push_back({EFFECT_GLASS, {2, 70, 0}, std::nullopt});
    for (int nJobs : {1, 2}) {
        // A new folder for each job count, so that the files of the first pass are not counted in
        // the second.
        const std::string strOut = m_dir.Path("out" + std::to_string(nJobs));
        fs::create_directory(strOut);
        OutputRule rule;
        rule.kind = OutputRule::Kind::Folder;
        rule.strPath = strOut;
        settings.nJobs = nJobs;
        RecordingSink sink;
        sink.nExpectedTotal = inputs.size();
        sink.nCancelAfter = 2;
        const BatchTotals totals = RunBatch(settings, PlanOutputs(inputs, rule), sink);
        // Files already under way when the stop is asked for may still finish, so the count is at
        // least 2 rather than exactly 2. It must stay below 6, or nothing was cancelled.
        EXPECT_GE(totals.nWritten, 2u) << nJobs;
        EXPECT_LT(totals.nWritten, inputs.size()) << nJobs;
        // Written and cancelled together make up all six, which leaves no room for a failed file.
        EXPECT_EQ(totals.nWritten + totals.nCancelled, inputs.size()) << nJobs;
        EXPECT_EQ(FilesIn(strOut), totals.nWritten) << nJobs;  // results only
    }
}
