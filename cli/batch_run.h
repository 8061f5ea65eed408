// Runs the batch tool over its inputs; returns the exit status (0 all written, 1 some failed).
#pragma once

#include "cli/batch_options.h"

int RunBatch(const BatchOptions& options);
