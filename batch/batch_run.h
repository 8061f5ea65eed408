// One run over many files, shared by the batch tool and the window's "apply to many files".
// Nothing here prints: each file's outcome, messages included, goes to a sink.
#pragma once

#include <cstddef>
#include <vector>

#include "batch/batch_job.h"
#include "batch/output_names.h"

class BatchSink {
public:
    virtual ~BatchSink() = default;
    // Once per file, in the order they finish (refused files first); nFinished counts this one.
    virtual void FileFinished(const PlannedFile& file, const FileOutcome& outcome, size_t nFinished,
                              size_t nTotal) = 0;
    // Asked between files and before a result is put in place: true ends the run; results
    // already in place stay, the ones in flight are discarded.
    virtual bool Cancelled() { return false; }
};

struct BatchTotals {
    size_t nWritten = 0;
    size_t nWithWarnings = 0;  // of the written ones
    size_t nSkipped = 0;
    size_t nFailed = 0;     // refused inputs included
    size_t nCancelled = 0;  // discarded in flight or never started
};

BatchTotals RunBatch(const BatchSettings& settings, const std::vector<PlannedFile>& plan, BatchSink& sink);
