// lumetto-batch: the window's picture engine over many files.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/batch_run.h"
#include "files/quote_name.h"
#include "batch/signal_cleanup.h"
#include "cli/batch_options.h"
#include "cli/console_report.h"
#include "cli/folder_walk.h"
#include "cli/name_list.h"
#include "cli/standard_input.h"
#include "cli/tree_plan.h"

namespace {

// Returns 2 so that main can hand it straight on as the exit status; 1 stands for failures in the
// work itself.
int UsageError(const std::string& strError)
{
    WriteErrorLine(strError);
    std::fputs("Try 'lumetto-batch --help' for more information.\n", stderr);
    return 2;
}

// -o DIR/ asks for a folder: made with its parents when missing; anything else by that
// name stays in the way.
bool MakeOutputFolder(const std::string& strPath, std::string* pError)
{
    std::error_code error;
    if (std::filesystem::is_directory(strPath, error))
        return true;
    // A plain file asked for as "out/" is not found under that name, so the slashes go first:
    // "out//" becomes "out". For "/" alone the minimum length of 1 keeps the slash.
    const std::string strBare = strPath.substr(0, std::max<size_t>(strPath.find_last_not_of('/') + 1, 1));
    // exists is false for a link whose target is missing; is_symlink catches it.
    if (std::filesystem::exists(strBare, error) || std::filesystem::is_symlink(strBare, error)) {
        *pError = QuoteNameAlways(strPath) + " is not a folder";
        return false;
    }
    std::filesystem::create_directories(strPath, error);
    if (error) {
        *pError = "cannot create the folder " + QuoteNameAlways(strPath) + ": " + error.message();
        return false;
    }
    return true;
}

// What a run would meet first: an input that cannot be opened, or is no file.
bool CanReadInput(const std::string& strInput, std::string* pError)
{
    // Standard input is left alone, since a look at it would consume it.
    if (strInput == "-")
        return true;
    // The open file is examined rather than its name, so permission and type are learned from the
    // same object.
    const int nFd = open(strInput.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info;
    if (nFd < 0 || fstat(nFd, &info) != 0) {
        *pError = std::strerror(errno);
        // errno has been read by now; close may change it.
        if (nFd >= 0)
            close(nFd);
        return false;
    }
    close(nFd);
    // Opening a folder for reading succeeds, so the type needs its own test.
    if (!S_ISREG(info.st_mode)) {
        *pError = S_ISDIR(info.st_mode) ? "a folder: -R walks a folder for its photos" : "not a regular file";
        return false;
    }
    return true;
}

int CoreCount()
{
    // Counts the processors this process may run on, so a run confined to 2 of 8 gets 2; the
    // number online is only the fallback, and 1 the last resort.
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
    // Inputs and lists share one standard input, so each "-" on the command line counts. The loop
    // over the lists stops before it would read a second one, and the error follows below.
    int nStandardInputs = 0;
    for (const std::string& strInput : inputs)
        nStandardInputs += strInput == "-";
    for (const std::string& strList : options.filesFrom) {
        nStandardInputs += strList == "-";
        if (nStandardInputs > 1)
            break;
        // Names are appended, so a list's come after those already there.
        if (!ReadNameList(strList, options.bNullSeparated, &inputs, &strError))
            return UsageError(strError);
    }
    if (nStandardInputs > 1)
        return UsageError("standard input can be read only once");
    // These run parallel to inputs: the same index means the same file in all three. Without -R
    // both stay empty.
    std::vector<std::string> subfolders;
    std::vector<std::string> problems;  // a folder that could not be read fails as an entry
    if (options.bRecursive) {
        // The output folder is never walked, so a run never reads its own earlier results.
        const std::vector<WalkedInput> walked = WalkInputs(inputs, options.output.value_or(std::string()));
        inputs.clear();
        for (const WalkedInput& input : walked) {
            inputs.push_back(input.strPath);
            subfolders.push_back(input.strSubfolder);
            problems.push_back(input.strProblem);
        }
    }
    // All three go in, since dropping an input must drop its subfolder and problem with it.
    if (!options.bInPlace)
        KeepFirstOfEachFile(&inputs, &subfolders, &problems);
    // An empty list (a find that matched nothing) is a run with nothing to do.

    OutputRule rule;
    rule.strSuffix = options.strSuffix;
    rule.bUnique = options.bUnique;
    if (options.format)
        rule.format = FormatFromName(*options.format);
    if (options.output) {
        rule.kind = OutputKindOf(*options.output);
        rule.strPath = *options.output;
    }
    // Each kind is checked here so that a wrong command ends before any picture is worked on.
    switch (rule.kind) {
    case OutputRule::Kind::StandardOutput:
        if (inputs.size() > 1)
            return UsageError("-o - takes one input");
        break;
    case OutputRule::Kind::File:
        if (inputs.size() > 1)
            return UsageError("with several inputs -o must name an existing folder, or end in '/'");
        if (!rule.format && !FormatFromExtension(rule.strPath))
            return UsageError("unknown output format " + QuoteNameAlways(rule.strPath) +
                              " (use .jpg, .jpeg, .bmp or .ppm, or -f)");
        break;
    case OutputRule::Kind::Folder:
        // A dry run makes no folder.
        if (!options.bDryRun && !MakeOutputFolder(rule.strPath, &strError))
            return UsageError(strError);
        break;
    case OutputRule::Kind::Pattern: {
        std::string strName;
        // The pattern is tried on a sample name only to find mistakes early; the expanded name is
        // not used.
        if (!ExpandOutputPattern(rule.strPath, "photo.jpg", &strName, &strError))
            return UsageError(strError);
        break;
    }
    case OutputRule::Kind::BesideInput: break;
    }

    for (const std::string& strInput : inputs)
        if (options.bInPlace && strInput == "-")
            return UsageError("--in-place cannot replace standard input");
    // Taken before the next loop puts the name of a saved copy in place of "-", so messages still
    // say "(standard input)".
    std::vector<std::string> labels = inputs;
    for (std::string& strLabel : labels)
        strLabel = strLabel == "-" ? "(standard input)" : QuoteName(strLabel);
    for (std::string& strInput : inputs) {
        if (strInput != "-")
            continue;
        // Standard input has no name from which an output name could be derived, so the output
        // must be given in full.
        if (rule.kind != OutputRule::Kind::File && rule.kind != OutputRule::Kind::StandardOutput)
            return UsageError("standard input as an input needs -o FILE or -o -");
        // On success strInput names the saved copy, so everything after this treats it as a file.
        // A dry run keeps "-" and reads nothing.
        if (!options.bDryRun && !SaveStandardInput(&strInput, &strError)) {
            WriteErrorLine(strError);
            return 1;
        }
    }

    BatchSettings settings;
    settings.nReduce = options.nReduce;
    settings.nQuality = options.nQuality;
    settings.encoding = options.encoding;
    settings.nTargetBytes = options.nTargetBytes;
    settings.resize = {options.nMaxWidth, options.nMaxHeight, options.nMaxPercent};
    settings.nResizeAt = options.nResizeAt;
    settings.bBoxFilter = options.bBoxFilter;
    // A size to meet is met best with the smallest tables; only an explicit no says otherwise.
    if (options.nTargetBytes > 0 && !options.bOptimizeChosen)
        settings.encoding.bOptimize = true;
    settings.seed = options.seed;
    settings.nMaxPixels = options.nMaxPixels;
    settings.bAutoOrient = !options.bNoAutoOrient;
    settings.bStripMetadata = options.bStrip;
    settings.bStripGps = options.bStripGps;
    settings.bKeepExisting = options.bNoClobber;
    settings.bStrict = options.bStrict;
    // Replacing in place asks for the times to be preserved even without the option.
    settings.bPreserveTimes = options.bPreserve || options.bInPlace;
    settings.backup = options.backup;
    // 0 means that no number was given, and takes the processors available.
    settings.nJobs = options.nJobs ? options.nJobs : CoreCount();
    settings.steps = options.effects;
    std::vector<PlannedFile> plan = options.bInPlace ? PlanInPlace(inputs, rule.format, labels)
                                                     : PlanOutputs(inputs, rule, labels, subfolders);
    // Relies on the plan having one entry per input, in input order. The walk's problem replaces a
    // refusal the planner may have given.
    for (size_t i = 0; i < problems.size(); ++i)
        if (!problems[i].empty())
            plan[i].strRefusal = problems[i];
    // A pattern that gives two inputs one name is a mistake in the pattern: nothing is written.
    if (rule.kind == OutputRule::Kind::Pattern && !rule.bUnique)
        if (const std::string strClash = PatternClash(plan); !strClash.empty())
            return UsageError(strClash);

    // Prints and returns ahead of the folder making and the run below. Standard output gets the
    // stack and the names, standard error the refusals.
    if (options.bDryRun) {
        // The stack once, as the options that make it, then every name.
        std::string strStack = "stack: -r " + (settings.nReduce ? std::to_string(settings.nReduce) : "auto") + " -q " +
                               std::to_string(settings.nQuality);
        // A percentage wins over a box: " --max-size 50%" or " --max-size 1600x1200", and an empty
        // text when no resize is set.
        const std::string strResize =
            !settings.resize.IsSet() ? std::string()
            : settings.resize.nPercent ? " --max-size " + std::to_string(settings.resize.nPercent) + "%"
                                       : " --max-size " + std::to_string(settings.resize.nBoxWidth) + "x" +
                                             std::to_string(settings.resize.nBoxHeight);
        for (size_t i = 0; i < options.effects.size(); ++i) {
            // nResizeAt is the index of the effect that the resize comes before: 1 with two
            // effects puts it between them. A negative index, or one not below the number of
            // effects, puts it after them all, which the test behind the loop does.
            if (static_cast<int>(i) == settings.nResizeAt)
                strStack += strResize;
            strStack += " -e " + DescribeEffectRequest(options.effects[i]);
        }
        if (settings.nResizeAt < 0 || static_cast<size_t>(settings.nResizeAt) >= options.effects.size())
            strStack += strResize;
        // Tests for presence, not value, so a seed of 0 is shown too.
        if (settings.seed)
            strStack += " --seed " + std::to_string(*settings.seed);
        if (options.strTargetSize.size())
            strStack += " --target-size " + options.strTargetSize;
        if (settings.encoding.bProgressive)
            strStack += " --progressive";
        if (settings.encoding.bOptimize)
            strStack += " --optimize";
        // Shown only when it differs from what a fresh JpegEncoding holds.
        if (settings.encoding.nSampling != JpegEncoding{}.nSampling)
            strStack += " --sampling " + std::to_string(settings.encoding.nSampling);
        std::printf("%s\n", strStack.c_str());
        size_t nRefused = 0;
        for (const PlannedFile& file : plan) {
            // A planned refusal is reported without opening the input; otherwise strError holds
            // the reason from this call.
            if (!file.strRefusal.empty() || !CanReadInput(file.strInput, &strError)) {
                WriteErrorLine(file.strLabel + ": " + (file.strRefusal.empty() ? strError : file.strRefusal));
                ++nRefused;
            } else {
                std::printf("%s -> %s\n", file.strLabel.c_str(), QuoteName(file.strOutput).c_str());
            }
        }
        return nRefused ? 1 : 0;
    }

    // The mirrored tree's folders; one that cannot be made fails its files when they are written.
    if (rule.kind == OutputRule::Kind::Folder && !subfolders.empty()) {
        // Refused before any folder is made: a link in the tree may lead anywhere.
        RefuseOutsideFolder(rule.strPath, &plan);
        for (const PlannedFile& file : plan) {
            std::error_code error;
            if (file.strRefusal.empty())
                std::filesystem::create_directories(std::filesystem::path(file.strOutput).parent_path(), error);
        }
        // Checked a second time because the disk has changed since: the folders just made are now
        // part of the paths.
        RefuseOutsideFolder(rule.strPath, &plan);
    }
    // A pattern's folders are made as -o DIR/ makes its own.
    if (rule.kind == OutputRule::Kind::Pattern) {
        for (const PlannedFile& file : plan) {
            std::error_code error;
            // A pattern without a folder part gives an empty path here, which means the current
            // folder and needs no making.
            const std::filesystem::path folder = std::filesystem::path(file.strOutput).parent_path();
            if (file.strRefusal.empty() && !folder.empty())
                std::filesystem::create_directories(folder, error);
        }
    }
    // Comes before RunBatch so that it is in place when the first output is written.
    InstallSignalCleanup();
    const Verbosity verbosity =
        options.bQuiet ? Verbosity::Quiet : options.bVerbose ? Verbosity::Verbose : Verbosity::Normal;
    ConsoleReport report(verbosity, plan.size() > 1 && isatty(STDERR_FILENO));
    const BatchTotals totals = RunBatch(settings, plan, report);
    // Called only after the run has returned, so that no progress text follows the summary.
    report.Finish(totals, plan.size());
    // Skipped files alone leave the status at 0; a failed or cancelled one makes it 1.
    return totals.nFailed || totals.nCancelled ? 1 : 0;
}
