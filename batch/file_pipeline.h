// One file of a run: decode, the stack of effects, write through a temporary file.
#pragma once

#include <functional>

#include "batch/batch_job.h"
#include "batch/output_names.h"

// Every file starts from the same generator state and stored values, so with a fixed seed a
// result depends on its own input only, whichever files came before or ran beside it.
// cancelled (may be empty) is asked before the result is put in place.
FileOutcome ProcessFile(const BatchSettings& settings, const PlannedFile& file,
                        const std::function<bool()>& cancelled);
