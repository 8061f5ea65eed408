/*
 * Runs a plan of files and tallies how each one ended. Refused files are reported first, then the
 * rest go through ProcessFile, either one by one or on job threads. Both ways end in the same
 * finish step, which counts the outcome and then tells the sink.
 */
#include "batch/batch_run.h"

#include <algorithm>

#include "batch/file_pipeline.h"
#include "batch/job_threads.h"

namespace {

FileOutcome FailedOutcome(const PlannedFile& file, const std::string& strWhy)
{
    // The status stays at its default, Failed.
    FileOutcome outcome;
    outcome.messages.push_back({true, file.strLabel + ": " + strWhy});
    return outcome;
}

}  // namespace

BatchTotals RunBatch(const BatchSettings& settings, const std::vector<PlannedFile>& plan, BatchSink& sink)
{
    BatchTotals totals;
    size_t nFinished = 0;
    // Runs on the calling thread even when files are processed on others, so the totals and the
    // sink need no lock.
    auto finish = [&](const PlannedFile& file, const FileOutcome& outcome) {
        switch (outcome.status) {
        case FileOutcome::Status::Written:
            ++totals.nWritten;
            totals.nWithWarnings += std::any_of(outcome.messages.begin(), outcome.messages.end(),
                                                [](const BatchMessage& message) { return !message.bError; });
            break;
        case FileOutcome::Status::Skipped: ++totals.nSkipped; break;
        case FileOutcome::Status::Failed: ++totals.nFailed; break;
        case FileOutcome::Status::Cancelled: ++totals.nCancelled; break;
        }
        sink.FileFinished(file, outcome, ++nFinished, plan.size());
    };

    std::vector<const PlannedFile*> work;
    bool bToStandardOutput = false;
    for (const PlannedFile& file : plan) {
        if (!file.strRefusal.empty())
            finish(file, FailedOutcome(file, file.strRefusal));
        else
            work.push_back(&file);
        bToStandardOutput |= file.strOutput == "-";
    }

    auto cancelled = [&sink] { return sink.Cancelled(); };
    // A single output to "-" makes the whole run sequential.
    if (settings.nJobs <= 1 || work.size() <= 1 || bToStandardOutput) {
        for (const PlannedFile* pFile : work) {
            if (sink.Cancelled())
                break;
            finish(*pFile, ProcessFile(settings, *pFile, {cancelled, {}, true}));
        }
    } else {
        RunOnJobThreads(
            work.size(), settings.nJobs,
            [&](size_t i, const std::atomic<bool>& stop) {
                // Workers read the stop flag instead of asking the sink, which only the calling
                // thread does.
                return ProcessFile(settings, *work[i], {[&stop] { return stop.load(); }, {}});
            },
            [&](size_t i, const FileOutcome& outcome) { finish(*work[i], outcome); }, cancelled);
    }
    // Adds to those discarded in flight: with 10 planned and 7 finished, one of them cancelled,
    // the total is 1 + 3 = 4.
    totals.nCancelled += plan.size() - nFinished;  // never started
    return totals;
}
