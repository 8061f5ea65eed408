// lumetto-batch: the window's picture engine over many files.
#include <cstdio>

#include <unistd.h>

#include "batch/batch_run.h"
#include "batch/signal_cleanup.h"
#include "cli/batch_options.h"
#include "cli/console_report.h"

int main(int argc, char** argv)
{
    BatchOptions options;
    std::string strError;
    if (!ParseBatchOptions(argc, argv, &options, &strError)) {
        WriteErrorLine(strError);
        return 2;
    }
    if (options.bHelp) {
        std::fputs(BatchUsage(), stdout);
        return 0;
    }
    OutputRule rule;
    if (!options.strOutput.empty()) {
        rule.kind = OutputKindOf(options.strOutput);
        rule.strPath = options.strOutput;
    }
    if (rule.kind == OutputRule::Kind::File && !FormatFromExtension(rule.strPath)) {
        WriteErrorLine("unknown output format '" + rule.strPath + "' (use .jpg, .jpeg, .bmp or .ppm)");
        return 2;
    }
    if (options.inputs.size() > 1 && rule.kind == OutputRule::Kind::File) {
        WriteErrorLine("with several inputs -o must name an existing folder");
        return 2;
    }
    BatchSettings settings;
    settings.nReduce = options.nReduce;
    settings.nQuality = options.nQuality;
    settings.seed = options.seed;
    for (const EffectRequest& request : options.effects) {
        EffectStep step;
        step.nType = request.nType;
        for (int i = 0; i < 3; ++i)
            step.nValues[i] = request.nValues[i];
        settings.steps.push_back(step);
    }
    InstallSignalCleanup();
    const std::vector<PlannedFile> plan = PlanOutputs(options.inputs, rule);
    ConsoleReport report(Verbosity::Normal, plan.size() > 1 && isatty(STDERR_FILENO));
    const BatchTotals totals = RunBatch(settings, plan, report);
    report.Finish(totals, plan.size());
    return totals.nFailed || totals.nCancelled ? 1 : 0;
}
