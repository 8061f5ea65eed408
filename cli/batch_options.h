// The batch tool's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/effect_request.h"
#include "engine/image_engine.h"
#include "files/backup_name.h"

struct BatchOptions {
    int nReduce = 1;  // 0: auto
    int nQuality = 60;
    JpegEncoding encoding;
    int nMaxWidth = 0;           // --max-size; 0: none
    int nMaxHeight = 0;
    int nMaxPercent = 0;         // --max-size N%
    int nResizeAt = -1;          // the number of effects given before --max-size
    bool bOptimizeChosen = false;  // --optimize or --no-optimize given
    bool bBoxFilter = false;     // --filter box
    long long nTargetBytes = 0;  // --target-size
    std::string strTargetSize;   // as given
    std::vector<EffectRequest> effects;
    std::optional<unsigned> seed;
    int64_t nMaxPixels = CImageEngine::kDefaultMaxPixels;
    bool bNoAutoOrient = false;
    bool bStrip = false;
    bool bStripGps = false;
    std::optional<std::string> output;  // -o; none: beside each input
    std::optional<std::string> format;  // -f, as given
    std::string strSuffix = "m";
    int nJobs = 0;                      // 0: one per core
    std::vector<std::string> filesFrom; // --files-from, in order
    bool bNullSeparated = false;        // -0
    bool bDryRun = false;
    bool bNoClobber = false;
    bool bStrict = false;
    bool bPreserve = false;
    bool bRecursive = false;
    bool bInPlace = false;
    BackupRule backup;  // --backup
    bool bUnique = false;
    bool bVerbose = false;
    bool bQuiet = false;
    std::vector<std::string> inputs;
    bool bHelp = false;
    bool bVersion = false;
};

// False with a one-line message for a command line that cannot be run.
bool ParseBatchOptions(int argc, char** argv, BatchOptions* pOptions, std::string* pError);
// One option of a recipe by the name it is written with (-r, --reduce, -q, --quality, -e,
// --effect, --seed), read as the command line reads it; false with a message.
bool ApplyRecipeOption(const std::string& strName, const std::string& strValue, BatchOptions* pOptions,
                       std::string* pError);

const char* BatchUsage();
