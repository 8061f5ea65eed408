// What keeps a run's results where the user asked for them: each photo processed once,
// and nothing of a mirrored tree written outside the output folder.
#pragma once

#include <string>
#include <vector>

#include "batch/output_names.h"

// Drops every later naming of a file already named (the same file by any name), keeping
// the parallel subfolder list in step.
void KeepFirstOfEachFile(std::vector<std::string>* pInputs, std::vector<std::string>* pSubfolders,
                         std::vector<std::string>* pProblems);

// Refuses each planned output whose folder, once its links are resolved, lies outside
// strFolder (the folders must exist: call after making them).
void RefuseOutsideFolder(const std::string& strFolder, std::vector<PlannedFile>* pPlan);

// The first two inputs an output pattern gives one name, as a message; empty when none.
std::string PatternClash(const std::vector<PlannedFile>& plan);
