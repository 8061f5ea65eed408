/*
 * Writes the run's messages, verbose details, progress and summary to standard error. A finished
 * file has its messages and detail line written first and the progress text after them, without a
 * newline, so that the next write can replace it. A flag remembers whether that text is on screen;
 * WriteLine and Finish use it to decide whether to clear, then reset it.
 */
#include "cli/console_report.h"

#include <unistd.h>

#include "files/fd_io.h"
#include "files/quote_name.h"

namespace {

// Carriage return to the first column, then the terminal sequence that erases to the end of the
// line.
constexpr const char* kClearLine = "\r\033[K";

void WriteWhole(int nFd, const std::string& strBytes)
{
    WriteFully(nFd, strBytes.data(), strBytes.size());
}

}  // namespace

void WriteErrorLine(const std::string& strText)
{
    WriteWhole(STDERR_FILENO, "lumetto-batch: " + strText + "\n");
}

// Quiet wins over bProgress, so no progress text is drawn in that mode.
ConsoleReport::ConsoleReport(Verbosity verbosity, bool bProgress)
    : m_verbosity(verbosity), m_bProgress(bProgress && verbosity != Verbosity::Quiet)
{
}

void ConsoleReport::WriteLine(const std::string& strLine, bool bNamed)
{
    // The clearing goes with the line, so a message never lands after the progress text.
    WriteWhole(STDERR_FILENO, std::string(m_bProgressShown ? kClearLine : "") + (bNamed ? "lumetto-batch: " : "") + strLine + "\n");
    m_bProgressShown = false;
}

void ConsoleReport::FileFinished(const PlannedFile& file, const FileOutcome& outcome, size_t nFinished,
                                 size_t nTotal)
{
    // Quiet drops warnings but never errors.
    for (const BatchMessage& message : outcome.messages)
        if (message.bError || m_verbosity != Verbosity::Quiet)
            WriteLine(message.strText);
    if (m_verbosity == Verbosity::Verbose) {
        switch (outcome.status) {
        // With every value present the bracket reads "(800x600, 51200 bytes, quality 90)"; with
        // nBytes at -1 and nQuality at 0 it is just "(800x600)".
        case FileOutcome::Status::Written:
            // A device or FIFO written directly has no size to tell.
            WriteLine(file.strLabel + " -> " + QuoteName(file.strOutput) + " (" + std::to_string(outcome.nWidth) + "x" +
                          std::to_string(outcome.nHeight) +
                          (outcome.nBytes >= 0 ? ", " + std::to_string(outcome.nBytes) + " bytes" : "") +
                          (outcome.nQuality > 0 ? ", quality " + std::to_string(outcome.nQuality) + ")" : ")"),
                      false);
            break;
        case FileOutcome::Status::Skipped:
            WriteLine(file.strLabel + " -> " + QuoteName(file.strOutput) + " exists, skipped", false);
            break;
        default: break;
        }
    }
    if (m_bProgress) {
        // The old text is cleared in the same write, since a shorter label would leave the tail of
        // a longer one behind.
        WriteWhole(STDERR_FILENO, std::string(kClearLine) + "[" + std::to_string(nFinished) + "/" +
                                      std::to_string(nTotal) + "] " + file.strLabel);
        m_bProgressShown = true;
    }
}

void ConsoleReport::Finish(const BatchTotals& totals, size_t nInputs)
{
    if (m_bProgressShown)
        WriteWhole(STDERR_FILENO, kClearLine);
    m_bProgressShown = false;
    // One input tells its own story; none (an empty list) still gets its "0 written".
    if (nInputs == 1 || m_verbosity == Verbosity::Quiet)
        return;
    // nWritten includes the files with warnings: 5 written, 2 of them with warnings, and no other
    // outcome gives "3 written, 2 written with warnings, 0 failed".
    std::string strSummary = std::to_string(totals.nWritten - totals.nWithWarnings) + " written, ";
    if (totals.nWithWarnings)
        strSummary += std::to_string(totals.nWithWarnings) + " written with warnings, ";
    if (totals.nSkipped)
        strSummary += std::to_string(totals.nSkipped) + " skipped, ";
    strSummary += std::to_string(totals.nFailed) + " failed";
    if (totals.nCancelled)
        strSummary += ", " + std::to_string(totals.nCancelled) + " cancelled";
    WriteLine(strSummary);
}
