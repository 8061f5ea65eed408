// One file of a run: decode, the stack of effects, write through a temporary file.
#pragma once

#include <functional>

#include "batch/batch_job.h"
#include "batch/output_names.h"

struct FileHooks {
    std::function<bool()> cancelled;     // asked before the result is put in place
    std::function<void()> beforeCommit;  // called just before it is put in place
    bool bAlone = false;                 // no other file is in flight meanwhile
};

// Every file is a run of its own, its generator started afresh, so with a fixed seed a result
// depends on its own input only, whichever files came before or ran beside it.
FileOutcome ProcessFile(const BatchSettings& settings, const PlannedFile& file, const FileHooks& hooks = {});
