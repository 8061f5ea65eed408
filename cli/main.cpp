// lumetto-batch: the window's picture engine over many files.
#include <cstdio>
#include <string>
#include <vector>

#include <sched.h>
#include <unistd.h>

#include "batch/batch_run.h"
#include "batch/signal_cleanup.h"
#include "cli/batch_options.h"
#include "cli/console_report.h"
#include "cli/name_list.h"
#include "cli/standard_input.h"

namespace {

int UsageError(const std::string& strError)
{
    WriteErrorLine(strError);
    std::fputs("Try 'lumetto-batch --help' for more information.\n", stderr);
    return 2;
}

int CoreCount()
{
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return CPU_COUNT(&set);
    const long nOnline = sysconf(_SC_NPROCESSORS_ONLN);
    return nOnline > 0 ? static_cast<int>(nOnline) : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    BatchOptions options;
    std::string strError;
    if (!ParseBatchOptions(argc, argv, &options, &strError))
        return UsageError(strError);
    if (options.bHelp) {
        std::fputs(BatchUsage(), stdout);
        return 0;
    }
    if (options.bVersion) {
        std::printf("lumetto-batch %s\n", LUMETTO_VERSION);
        return 0;
    }

    // The inputs in order: the command line's, then each list's.
    std::vector<std::string> inputs = options.inputs;
    int nStandardInputs = 0;
    for (const std::string& strInput : inputs)
        nStandardInputs += strInput == "-";
    for (const std::string& strList : options.filesFrom) {
        nStandardInputs += strList == "-";
        if (nStandardInputs > 1)
            break;
        if (!ReadNameList(strList, options.bNullSeparated, &inputs, &strError))
            return UsageError(strError);
    }
    if (nStandardInputs > 1)
        return UsageError("standard input can be read only once");
    if (inputs.empty())
        return UsageError("no input file");

    OutputRule rule;
    rule.strSuffix = options.strSuffix;
    rule.bUnique = options.bUnique;
    if (options.format)
        rule.format = FormatFromName(*options.format);
    if (options.output) {
        rule.kind = OutputKindOf(*options.output);
        rule.strPath = *options.output;
    }
    switch (rule.kind) {
    case OutputRule::Kind::StandardOutput:
        if (inputs.size() > 1)
            return UsageError("-o - takes one input");
        break;
    case OutputRule::Kind::File:
        if (inputs.size() > 1)
            return UsageError("with several inputs -o must name an existing folder, or end in '/'");
        if (!rule.format && !FormatFromExtension(rule.strPath))
            return UsageError("unknown output format '" + rule.strPath + "' (use .jpg, .jpeg, .bmp or .ppm, or -f)");
        break;
    case OutputRule::Kind::Folder:
        if (access(rule.strPath.c_str(), F_OK) != 0)
            return UsageError("the folder '" + rule.strPath + "' does not exist");
        break;
    case OutputRule::Kind::BesideInput: break;
    }

    std::vector<std::string> labels = inputs;
    for (std::string& strLabel : labels)
        if (strLabel == "-")
            strLabel = "(standard input)";
    for (std::string& strInput : inputs) {
        if (strInput != "-")
            continue;
        if (rule.kind == OutputRule::Kind::Folder || rule.kind == OutputRule::Kind::BesideInput)
            return UsageError("standard input as an input needs -o FILE or -o -");
        if (!options.bDryRun && !SaveStandardInput(&strInput, &strError)) {
            WriteErrorLine(strError);
            return 1;
        }
    }

    BatchSettings settings;
    settings.nReduce = options.nReduce;
    settings.nQuality = options.nQuality;
    settings.seed = options.seed;
    settings.nMaxPixels = options.nMaxPixels;
    settings.bAutoOrient = !options.bNoAutoOrient;
    settings.bStripMetadata = options.bStrip;
    settings.bStripGps = options.bStripGps;
    settings.bKeepExisting = options.bNoClobber;
    settings.nJobs = options.nJobs ? options.nJobs : CoreCount();
    settings.steps = options.effects;
    const std::vector<PlannedFile> plan = PlanOutputs(inputs, rule, labels);

    if (options.bDryRun) {
        // The stack once, as the options that make it, then every name.
        std::string strStack = "stack: -r " + std::to_string(settings.nReduce) + " -q " + std::to_string(settings.nQuality);
        for (const EffectRequest& request : options.effects)
            strStack += " -e " + DescribeEffectRequest(request);
        if (settings.seed)
            strStack += " --seed " + std::to_string(*settings.seed);
        std::printf("%s\n", strStack.c_str());
        size_t nRefused = 0;
        for (const PlannedFile& file : plan) {
            if (!file.strRefusal.empty()) {
                WriteErrorLine(file.strLabel + ": " + file.strRefusal);
                ++nRefused;
            } else {
                std::printf("%s -> %s\n", file.strLabel.c_str(), file.strOutput.c_str());
            }
        }
        return nRefused ? 1 : 0;
    }

    InstallSignalCleanup();
    const Verbosity verbosity =
        options.bQuiet ? Verbosity::Quiet : options.bVerbose ? Verbosity::Verbose : Verbosity::Normal;
    ConsoleReport report(verbosity, plan.size() > 1 && isatty(STDERR_FILENO));
    const BatchTotals totals = RunBatch(settings, plan, report);
    report.Finish(totals, plan.size());
    return totals.nFailed || totals.nCancelled ? 1 : 0;
}
