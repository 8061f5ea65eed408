// The batch tool's voice on standard error: one line per message, each in a single write so
// that nothing interleaves, a progress line on a terminal that never shares a line with a
// message, and the summary.
#pragma once

#include <string>

#include "batch/batch_run.h"

enum class Verbosity { Quiet, Normal, Verbose };

class ConsoleReport : public BatchSink {
public:
    // The progress line shows only when bProgress (several inputs, standard error a terminal).
    ConsoleReport(Verbosity verbosity, bool bProgress);

    void FileFinished(const PlannedFile& file, const FileOutcome& outcome, size_t nFinished,
                      size_t nTotal) override;
    // Clears the progress line and, unless there was exactly one input, writes the summary.
    void Finish(const BatchTotals& totals, size_t nInputs);

private:
    void WriteLine(const std::string& strLine, bool bNamed = true);

    Verbosity m_verbosity;
    bool m_bProgress;
    bool m_bProgressShown = false;
};

// "lumetto-batch: " + strText + newline, in one write to standard error.
void WriteErrorLine(const std::string& strText);
