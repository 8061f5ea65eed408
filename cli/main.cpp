// lumetto-batch: the window's picture engine over many files.
#include <cstdio>
#include <filesystem>
#include <string>

#include "cli/batch_options.h"
#include "cli/batch_run.h"
#include "cli/picture_files.h"

int main(int argc, char** argv)
{
    BatchOptions options;
    std::string strError;
    if (!ParseBatchOptions(argc, argv, &options, &strError)) {
        std::fprintf(stderr, "lumetto-batch: %s\n%s", strError.c_str(), BatchUsage());
        return 2;
    }
    if (options.bHelp) {
        std::fputs(BatchUsage(), stdout);
        return 0;
    }
    if (!options.strOutput.empty() && options.inputs.size() == 1 && !IsWritableExtension(options.strOutput)) {
        std::fprintf(stderr, "lumetto-batch: unknown output format '%s' (use .jpg, .jpeg, .bmp or .ppm)\n",
                     options.strOutput.c_str());
        return 2;
    }
    if (options.inputs.size() > 1 && !options.strOutput.empty()) {
        std::error_code error;
        if (!std::filesystem::is_directory(options.strOutput, error)) {
            std::fprintf(stderr, "lumetto-batch: with several inputs -o must name an existing folder\n");
            return 2;
        }
    }
    return RunBatch(options);
}
