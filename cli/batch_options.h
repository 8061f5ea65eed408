// The batch tool's command line.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/effect_request.h"
#include "engine/image_engine.h"

struct BatchOptions {
    int nReduce = 1;
    int nQuality = 60;
    std::vector<EffectRequest> effects;
    std::optional<unsigned> seed;
    int64_t nMaxPixels = CImageEngine::kDefaultMaxPixels;
    bool bAutoOrient = true;      // turn photos upright by their EXIF orientation
    bool bStripMetadata = false;  // write bare JPEG files
    bool bStripGps = false;       // write JPEG files without the GPS position
    std::string strOutput;  // empty: beside each input
    std::vector<std::string> inputs;
    bool bHelp = false;
};

// False with a message for a command line that cannot be run.
bool ParseBatchOptions(int argc, char** argv, BatchOptions* pOptions, std::string* pError);

const char* BatchUsage();
