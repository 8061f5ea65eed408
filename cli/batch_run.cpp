/*
 * Runs one engine over the inputs in order, taking each from file to written result before the
 * next begins. An input's output name is settled first and compared with the inputs; then the
 * picture is decoded, passed through the effects and written. The engine holds the settings for
 * the whole run, so they are set before the first picture is read. A failed input gets a message
 * and is counted, and the rest still run.
 */
#include "cli/batch_run.h"

#include <cstdio>
#include <filesystem>

#include <sys/stat.h>
#include <unistd.h>

#include "cli/picture_files.h"
#include "engine/image_engine.h"
#include "engine/random.h"

namespace fs = std::filesystem;

namespace {

// The name the window proposes: the stem with "m.jpg" in place of the extension.
std::string DerivedName(const std::string& strInput)
{
    // Just the last extension goes: "trip/cat.raw.jpg" gives "cat.rawm.jpg". The folder is dropped
    // too, so OutputFor joins one on.
    return fs::path(strInput).stem().string() + "m.jpg";
}

bool SameFile(const std::string& strA, const std::string& strB)
{
    // Device and inode are compared, so two spellings of a path, a link and its target, or two
    // hard links count as one file. An output that does not exist yet fails stat and matches
    // nothing.
    struct stat a, b;
    return stat(strA.c_str(), &a) == 0 && stat(strB.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
           a.st_ino == b.st_ino;
}

bool IsDirectory(const std::string& strPath)
{
    // The error_code overload keeps a missing or unreadable path from throwing; it counts as no
    // folder.
    std::error_code error;
    return fs::is_directory(strPath, error);
}

std::string OutputFor(const BatchOptions& options, const std::string& strInput)
{
    if (options.strOutput.empty())
        return (fs::path(strInput).parent_path() / DerivedName(strInput)).string();
    // With several inputs the output is taken as a folder without asking the disk, since one file
    // name could not hold them all.
    if (options.inputs.size() > 1 || IsDirectory(options.strOutput))
        return (fs::path(options.strOutput) / DerivedName(strInput)).string();
    return options.strOutput;
}

// Decodes, applies the effects in turn and writes one input; false after a message.
bool ProcessOne(CImageEngine& engine, const BatchOptions& options, const std::string& strInput)
{
    const std::string strOutput = OutputFor(options, strInput);
    // Every input is compared, not just this one: writing over an input whose turn is still to
    // come would destroy it before it is read.
    for (const std::string& strOther : options.inputs) {
        if (SameFile(strOutput, strOther)) {
            std::fprintf(stderr, "lumetto-batch: %s: refusing to write over the input %s\n",
                         strInput.c_str(), strOther.c_str());
            return false;
        }
    }
    std::string strError;
    if (!ReadPicture(engine, strInput, options.nReduce, &strError)) {
        std::fprintf(stderr, "lumetto-batch: %s: %s\n", strInput.c_str(), strError.c_str());
        return false;
    }
    // Damaged metadata stops nothing; one line says what was left behind.
    const bool bExif = engine.m_metadata.bExifUnreadable, bIcc = engine.m_metadata.bIccUnreadable;
    if (bExif || bIcc)
        std::fprintf(stderr, "lumetto-batch: %s: unreadable %s left out%s\n", strInput.c_str(),
                     bExif && bIcc ? "EXIF data and colour profile" : bExif ? "EXIF data" : "colour profile",
                     bExif ? ", the picture kept as stored" : "");
    // With no effects the decoded source itself is what gets written.
    CBitmap* pResult = engine.m_pSource.get();
    for (size_t i = 0; i < options.effects.size(); ++i) {
        // A later effect works on the previous result, as the window's carry-over does.
        if (i > 0)
            engine.CarryOver();
        ApplyEffectRequest(engine, options.effects[i]);
        engine.Process();
        pResult = engine.m_pWork.get();
        if (pResult->IsEmpty()) {
            std::fprintf(stderr, "lumetto-batch: %s: not enough memory for the result\n", strInput.c_str());
            return false;
        }
    }
    if (!WritePicture(engine, pResult, strOutput, options.nQuality, &strError)) {
        std::fprintf(stderr, "lumetto-batch: %s: %s: %s\n", strInput.c_str(), strOutput.c_str(),
                     strError.c_str());
        return false;
    }
    return true;
}

}  // namespace

int RunBatch(const BatchOptions& options)
{
    RandomFixSeed(options.seed);
    CImageEngine engine;
    engine.m_nMaxPixels = options.nMaxPixels;
    engine.m_bAutoOrient = options.bAutoOrient;
    engine.m_bStripMetadata = options.bStripMetadata;
    engine.m_bStripGps = options.bStripGps;

    const size_t nCount = options.inputs.size();
    const bool bProgress = nCount > 1 && isatty(STDERR_FILENO);
    size_t nFailed = 0;
    for (size_t i = 0; i < nCount; ++i) {
        if (bProgress) {
            std::fprintf(stderr, "\r\033[K[%zu/%zu] %s", i + 1, nCount, options.inputs[i].c_str());
            std::fflush(stderr);
        }
        if (!ProcessOne(engine, options, options.inputs[i]))
            ++nFailed;
    }
    if (bProgress)
        std::fprintf(stderr, "\r\033[K");
    if (nCount > 1)
        std::fprintf(stderr, "lumetto-batch: %zu written, %zu failed\n", nCount - nFailed, nFailed);
    return nFailed ? 1 : 0;
}
