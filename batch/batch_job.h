// What one run does to every file, and what it tells of each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "batch/result_fit.h"
#include "engine/effect_setup.h"
#include "engine/image_engine.h"
#include "files/backup_name.h"
#include "settings/effect_params.h"


struct BatchSettings {
    int nReduce = 1;   // JPEG decode reduction: 1, 2, 4 or 8; 0: the largest that covers the box
    int nQuality = 60;
    JpegEncoding encoding;          // progressive, optimised tables, chroma sampling
    long long nTargetBytes = 0;     // JPEG outputs at the highest quality that fits; 0: nQuality
    ResizeRequest resize;           // results reduced to fit; unset: as they are
    int nResizeAt = -1;             // before this step; after the last when outside the steps
    bool bBoxFilter = false;        // that reduction by exact area averaging; Lanczos-3 otherwise
    std::vector<EffectStep> steps;  // each works on the previous result
    std::optional<unsigned> seed;   // every file starts from it; the clock otherwise
    int64_t nMaxPixels = CImageEngine::kDefaultMaxPixels;  // JPEG decode budget
    bool bAutoOrient = true;        // photos turned upright by their EXIF orientation
    bool bStripMetadata = false;    // bare JPEG files, as without metadata
    bool bStripGps = false;         // JPEG files without the GPS position
    bool bKeepExisting = false;     // an existing output is left alone and counted as skipped
    bool bStrict = false;           // an input the JPEG library warned about is not written
    bool bPreserveTimes = false;    // outputs take their input's access and modification times
    BackupRule backup;              // a replaced output keeps a second name under this rule
    int nJobs = 1;                  // files at once, each on a thread of its own when above 1
};

struct BatchMessage {
    bool bError = true;  // false: a warning
    std::string strText; // one line without the program's name, "<input>: <what>"
};

struct FileOutcome {
    enum class Status { Written, Skipped, Failed, Cancelled };
    Status status = Status::Failed;
    std::vector<BatchMessage> messages;  // a warning among them: written with warnings
    int nWidth = 0;  // of the result
    int nHeight = 0;
    long long nBytes = -1;  // of the written file
    int nQuality = 0;       // the one chosen to fit a target size; 0: none was
};
