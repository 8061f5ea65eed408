#include "batch/batch_run.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <thread>

#include "batch/file_pipeline.h"
#include "batch/signal_cleanup.h"
#include "batch/worker_processes.h"

namespace {

// A worker's outcome on its way to the parent: a head line, then one line per message.
std::string EncodeOutcome(const FileOutcome& outcome)
{
    std::string strBytes = std::to_string(static_cast<int>(outcome.status)) + ' ' +
                           std::to_string(outcome.nWidth) + ' ' + std::to_string(outcome.nHeight) + ' ' +
                           std::to_string(outcome.nBytes) + '\n';
    for (const BatchMessage& message : outcome.messages) {
        std::string strLine = message.strText;
        for (char& c : strLine)
            if (c == '\n')
                c = ' ';
        strBytes += (message.bError ? 'E' : 'W') + strLine + '\n';
    }
    return strBytes;
}

bool DecodeOutcome(const std::string& strBytes, FileOutcome* pOutcome)
{
    std::istringstream stream(strBytes);
    int nStatus = 0;
    if (!(stream >> nStatus >> pOutcome->nWidth >> pOutcome->nHeight >> pOutcome->nBytes) || nStatus < 0 ||
        nStatus > static_cast<int>(FileOutcome::Status::Cancelled))
        return false;
    pOutcome->status = static_cast<FileOutcome::Status>(nStatus);
    std::string strLine;
    std::getline(stream, strLine);
    while (std::getline(stream, strLine))
        if (!strLine.empty())
            pOutcome->messages.push_back({strLine[0] == 'E', strLine.substr(1)});
    return true;
}

// In a worker: the cores are shared among the workers, each splitting its rows over its
// own part (read when the worker first splits rows), unless the user chose a number.
void TakeShareOfCores(int nJobs)
{
    if (std::getenv("LUMETTO_THREADS"))
        return;
    const int nCores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    setenv("LUMETTO_THREADS", std::to_string(std::max(1, nCores / nJobs)).c_str(), 1);
}

FileOutcome FailedOutcome(const PlannedFile& file, const std::string& strWhy)
{
    FileOutcome outcome;
    outcome.messages.push_back({true, file.strLabel + ": " + strWhy});
    return outcome;
}

// A worker that gave no reply.
FileOutcome LostWorkerOutcome(const PlannedFile& file, const WorkerEnd& end)
{
    if (end.bStopped) {
        FileOutcome outcome;
        outcome.status = FileOutcome::Status::Cancelled;
        return outcome;
    }
    if (!end.strError.empty())
        return FailedOutcome(file, end.strError);
    if (end.nSignal)
        return FailedOutcome(file, std::string("the worker process ended by signal ") + std::to_string(end.nSignal) +
                                       " (" + strsignal(end.nSignal) + ")");
    return FailedOutcome(file, "the worker process ended without a result");
}

}  // namespace

BatchTotals RunBatch(const BatchSettings& settings, const std::vector<PlannedFile>& plan, BatchSink& sink)
{
    BatchTotals totals;
    size_t nFinished = 0;
    auto finish = [&](const PlannedFile& file, const FileOutcome& outcome) {
        switch (outcome.status) {
        case FileOutcome::Status::Written: ++totals.nWritten; break;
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
    if (settings.nJobs <= 1 || work.size() <= 1 || bToStandardOutput) {
        for (const PlannedFile* pFile : work) {
            if (sink.Cancelled())
                break;
            finish(*pFile, ProcessFile(settings, *pFile, {cancelled, {}}));
        }
    } else {
        RunInWorkers(
            work.size(), settings.nJobs,
            [&](size_t i) {
                TakeShareOfCores(settings.nJobs);
                // Once its result is in place a worker is not stopped before it has said so:
                // the signals wait until it has replied.
                return EncodeOutcome(ProcessFile(settings, *work[i], {{}, HoldSignals}));
            },
            [&](size_t i, const WorkerEnd& end) {
                FileOutcome outcome;
                if (!end.bReplied || !DecodeOutcome(end.strReply, &outcome))
                    outcome = LostWorkerOutcome(*work[i], end);
                finish(*work[i], outcome);
            },
            cancelled);
    }
    totals.nCancelled += plan.size() - nFinished;  // never started
    return totals;
}
