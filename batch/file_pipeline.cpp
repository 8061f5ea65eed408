#include "batch/file_pipeline.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "batch/area_reduce.h"
#include "batch/lanczos_resize.h"
#include "batch/result_fit.h"
#include "batch/follow_decode.h"
#include "batch/jpeg_header.h"
#include "batch/picture_files.h"
#include "files/quote_name.h"
#include "batch/target_size.h"
#include "batch/output_commit.h"
#include "engine/effect_setup.h"
#include "engine/image_engine.h"

namespace fs = std::filesystem;

namespace {

FileOutcome ProcessFileOnce(const BatchSettings& settings, const PlannedFile& file, const FileHooks& hooks)
{
    FileOutcome outcome;
    auto fail = [&](const std::string& strWhy) {
        outcome.status = FileOutcome::Status::Failed;
        outcome.messages.push_back({true, file.strLabel + ": " + strWhy});
        return outcome;
    };
    auto isCancelled = [&] { return hooks.cancelled && hooks.cancelled(); };

    const bool bToStandardOutput = file.strOutput == "-";
    struct stat info;
    if (settings.bKeepExisting && !bToStandardOutput && lstat(file.strOutput.c_str(), &info) == 0) {
        outcome.status = FileOutcome::Status::Skipped;
        return outcome;
    }

    // Taken before the decode reads the input and moves its access time.
    struct timespec inputTimes[2] = {};
    if (settings.bPreserveTimes) {
        if (stat(file.strInput.c_str(), &info) != 0)
            return fail(std::string("cannot read its times: ") + std::strerror(errno));
        inputTimes[0] = info.st_atim;
        inputTimes[1] = info.st_mtim;
    }

    CImageEngine engine(settings.seed);  // seeds its generator and fills its table, as the window's start does
    engine.m_nMaxPixels = settings.nMaxPixels;
    engine.m_bAutoOrient = settings.bAutoOrient;
    engine.m_bStripMetadata = settings.bStripMetadata;
    engine.m_bStripGps = settings.bStripGps;
    engine.m_encoding = settings.encoding;
    // With several files at once both cores decode: a helper touching memory ahead only
    // takes turns from them.
    engine.m_memoryAhead = !hooks.bAlone              ? CImageEngine::MemoryAheadUse::Off
                           : settings.steps.empty() ? CImageEngine::MemoryAheadUse::Source
                                                    : CImageEngine::MemoryAheadUse::SourceAndResult;
    // The library's words: while decoding they are warnings about the input, while
    // encoding they are the reason the output failed.
    bool bEncoding = false;
    bool bDamaged = false;
    std::string strEncodeError;
    engine.m_onJpegMessage = [&](const std::string& strMessage) {
        bDamaged |= !bEncoding;
        if (!bEncoding)
            outcome.messages.push_back({false, file.strLabel + ": " + strMessage});
        else
            strEncodeError += (strEncodeError.empty() ? "" : "; ") + strMessage;
    };
    std::string strError;
    OutputCommit output(file.strOutput, settings.bKeepExisting, settings.backup);

    // One effect that needs only near rows follows the decode and the encoder follows it:
    // the same bytes as the steps one after another, in little more than the decode's time.
    bool bWritten = false;
    bool bRead = false;
    // With a size to fit, -r is the most the decoder may reduce: never below the fitted size,
    // so the result's size never depends on it. Lanczos keeps twice that, to see real detail.
    const int nCover = settings.bBoxFilter ? 1 : 2;
    const int nReduce =
        !settings.resize.IsSet() ? settings.nReduce
        : settings.nReduce       ? std::min(settings.nReduce, ReductionForResize(file.strInput, settings.resize, nCover))
                                 : ReductionForResize(file.strInput, settings.resize, nCover);
    if (settings.steps.size() == 1 && file.format == PictureFormat::Jpeg && settings.nTargetBytes == 0 &&
        !settings.resize.IsSet()) {
        ApplyEffectValues(engine, settings.steps[0].nType, settings.steps[0].nValues);
        if (engine.RowReach() >= 0) {
            if (!output.Open(&strError))
                return fail(strError);
            const FollowResult followed = DecodeEffectEncode(
                engine, file.strInput, nReduce, output.Path(), settings.nQuality,
                [&](const std::string& strMessage) {
                    strEncodeError += (strEncodeError.empty() ? "" : "; ") + strMessage;
                });
            switch (followed.status) {
            case FollowResult::Status::Failed:
                if (followed.bEncoder)
                    return fail(QuoteName(file.strOutput) + ": " + (strEncodeError.empty() ? followed.strError : strEncodeError));
                return fail(followed.strError);
            case FollowResult::Status::Written: bWritten = bRead = true; break;
            case FollowResult::Status::Decoded: bRead = true; break;
            }
        }
    }
    if (!bRead && !ReadPicture(engine, file.strInput, nReduce, &strError))
        return fail(strError);
    // What opening changed of the picture (depth, transparency, later pages), said once.
    for (const std::string& strNote : engine.m_loadNotes)
        outcome.messages.push_back({false, file.strLabel + ": " + strNote});
    if (settings.bStrict && bDamaged)
        return fail("not written: the input is damaged (--strict)");
    // Damaged metadata stops nothing; one warning says what was left out.
    const bool bExif = engine.m_metadata.bExifUnreadable, bIcc = engine.m_metadata.bIccUnreadable;
    if (bExif || bIcc)
        outcome.messages.push_back(
            {false, file.strLabel + ": unreadable " +
                        (bExif && bIcc ? "EXIF data and colour profile" : bExif ? "EXIF data" : "colour profile") +
                        " left out" + (bExif ? ", the picture kept as stored" : "")});
    if (!settings.bStripMetadata) {
        // The position could not be found in XMP that is no XML: the packet stays out.
        if (settings.bStripGps && engine.m_metadata.bXmpUnreadable)
            outcome.messages.push_back({false, file.strLabel + ": unreadable XMP left out"});
        if (engine.m_metadata.bCapped)
            outcome.messages.push_back({false, file.strLabel + ": metadata beyond 16 MB left out"});
    }
    // The result's size comes from the photo's full size, whatever the decode reduction.
    const FittedSize full = engine.m_pSource->IsEmpty() ? FittedSize{}
                                                        : FullUprightSize(file.strInput, nReduce, *engine.m_pSource->GetDib());
    auto reduce = [&](const DibImage& picture) -> std::unique_ptr<DibImage> {
        const FittedSize fit = ResultFit(settings.resize, full, picture);
        if (fit.nWidth == picture.Width() && fit.nHeight == picture.Height())
            return nullptr;
        std::unique_ptr<DibImage> pReduced = settings.bBoxFilter ? ReduceByArea(picture, fit.nWidth, fit.nHeight)
                                                                 : ReduceByLanczos(picture, fit.nWidth, fit.nHeight);
        if (!pReduced)
            throw std::bad_alloc();
        return pReduced;
    };
    const size_t nResizeAt = settings.resize.IsSet() && settings.nResizeAt >= 0 ? size_t(settings.nResizeAt)
                                                                                : settings.steps.size();
    CBitmap* pResult = engine.m_pWork.get();
    CBitmap reduced;
    if (!bWritten) {
        pResult = engine.m_pSource.get();
        for (size_t i = 0; i < settings.steps.size(); ++i) {
            // A later effect works on the previous result, as the window's carry-over does.
            if (i > 0)
                engine.CarryOver();
            if (i == nResizeAt) {
                // The effects after it work on the reduced picture; the photo's metadata stays.
                if (std::unique_ptr<DibImage> pReduced = reduce(*engine.m_pSource->GetDib())) {
                    PhotoMetadata metadata = std::move(engine.m_metadata);
                    engine.AttachSource(std::move(pReduced));
                    engine.m_metadata = std::move(metadata);
                }
            }
            RunEffectStep(engine, settings.steps[i]);
            pResult = engine.m_pWork.get();
            if (pResult->IsEmpty())
                return fail("not enough memory for the result");
        }
    }
    if (settings.resize.IsSet() && nResizeAt >= settings.steps.size()) {
        if (std::unique_ptr<DibImage> pReduced = reduce(*pResult->GetDib())) {
            reduced.Attach(std::move(pReduced));
            pResult = &reduced;
        }
    }
    outcome.nWidth = pResult->GetDib()->Width();
    outcome.nHeight = pResult->GetDib()->Height();

    if (!bWritten) {
        if (!output.Open(&strError))
            return fail(strError);
        bEncoding = true;
        if (file.format == PictureFormat::Jpeg && settings.nTargetBytes > 0) {
            std::vector<uint8_t> bytes;
            if (!EncodeToSize(engine, pResult, settings.nTargetBytes, &bytes, &outcome.nQuality, &strError))
                return fail(strEncodeError.empty() ? strError : strEncodeError);
            if (!WriteBytes(output.Path(), bytes, &strError))
                return fail(QuoteName(file.strOutput) + ": " + strError);
        } else if (!WritePicture(engine, pResult, output.Path(), file.format, settings.nQuality, &strError)) {
            return fail(QuoteName(file.strOutput) + ": " + (strEncodeError.empty() ? strError : strEncodeError));
        }
    }
    outcome.nBytes = output.Size();
    if (isCancelled()) {
        outcome.status = FileOutcome::Status::Cancelled;
        return outcome;
    }
    if (settings.bPreserveTimes && !output.SetTimes(inputTimes, &strError))
        return fail(strError);
    if (hooks.beforeCommit)
        hooks.beforeCommit();

    switch (output.Commit(&strError)) {
    case OutputCommit::Result::Done: outcome.status = FileOutcome::Status::Written; break;
    case OutputCommit::Result::TargetExists: outcome.status = FileOutcome::Status::Skipped; break;
    case OutputCommit::Result::Failed: return fail(strError);
    }
    return outcome;
}

}  // namespace

FileOutcome ProcessFile(const BatchSettings& settings, const PlannedFile& file, const FileHooks& hooks)
{
    // Whatever goes wrong inside (memory, a thread) is this file's failure; its temporary
    // file has gone with the unwinding.
    try {
        return ProcessFileOnce(settings, file, hooks);
    } catch (const std::bad_alloc&) {
        FileOutcome outcome;
        outcome.messages.push_back({true, file.strLabel + ": not enough memory"});
        return outcome;
    } catch (const std::exception& error) {
        FileOutcome outcome;
        outcome.messages.push_back({true, file.strLabel + ": " + error.what()});
        return outcome;
    }
}
