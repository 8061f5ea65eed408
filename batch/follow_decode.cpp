#include "batch/follow_decode.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "batch/picture_files.h"
#include "engine/image_engine.h"

namespace {

// Rows the effect does at least per step, so that it is not woken for every report.
constexpr int kMinStepRows = 64;

// What the three threads tell each other, under one lock.
struct DecodeShared {
    std::mutex mutex;
    std::condition_variable changed;
    DibImage* pSource = nullptr;  // set once the picture exists
    PhotoMetadata metadata;
    int nDecodedRows = 0;  // top rows done
    bool bEnded = false;
    bool bDecoded = false;
    int nEffectRows = 0;  // top rows of the result done
    bool bEffectEnded = false;
    bool bEncoderEnded = false;
    // The effect reads source rows outside the lock; a failed decode must not free them
    // until it has stopped.
    bool bReading = false;
};

// The effect over output rows [nTopBegin, nTopEnd) counted from the top: views of memory
// rows, which run bottom-up, reaching nReach rows beyond them.
void EffectOnTopRows(CImageEngine& engine, const DibImage& source, DibImage& result, int nReach, int nTopBegin,
                     int nTopEnd)
{
    const int nHeight = source.Height();
    int nBegin = nHeight - nTopEnd, nEnd = nHeight - nTopBegin;
    if (nReach > 0) {
        // The outermost rows stay black, as the whole-picture pass leaves them.
        nBegin = std::max(nBegin, nReach);
        nEnd = std::min(nEnd, nHeight - nReach);
        if (nEnd <= nBegin)
            return;
    }
    const size_t nOffset = static_cast<size_t>(nBegin - nReach) * source.Stride();
    engine.ProcessRows(source.Bits() + nOffset, result.Bits() + nOffset, source.Width(),
                       nEnd - nBegin + 2 * nReach);
}

}  // namespace

FollowResult DecodeEffectEncode(CImageEngine& engine, const std::string& strInput, int nReduce,
                                const std::string& strOutput, int nQuality,
                                const std::function<void(const std::string&)>& onEncodeMessage,
                                const std::function<void()>& decoderPace)
{
    DecodeShared shared;
    engine.m_follower.onStart = [&](DibImage* pDib, const PhotoMetadata& metadata) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.pSource = pDib;
        shared.metadata = metadata;
        shared.changed.notify_all();
    };
    engine.m_follower.onRows = [&](int nTopRows) {
        {
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.nDecodedRows = nTopRows;
            shared.changed.notify_all();
        }
        if (decoderPace)
            decoderPace();
    };
    engine.m_follower.onEnd = [&](bool bDecoded) {
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.bEnded = true;
        shared.bDecoded = bDecoded;
        shared.changed.notify_all();
        if (!bDecoded)
            shared.changed.wait(lock, [&] { return !shared.bReading; });
    };

    FollowResult result;
    std::string strReadError;
    bool bRead = false;
    auto read = [&] {
        bRead = ReadPicture(engine, strInput, nReduce, &strReadError);
        // A BMP or PPM file, or a file refused before its picture existed, ends here.
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.bEnded = true;
        shared.changed.notify_all();
    };
    std::thread decoder;
    try {
        decoder = std::thread(read);
    } catch (const std::system_error&) {
        // No thread to be had: decode here, and the caller goes on as usual.
        engine.m_follower = {};
        read();
        result.status = bRead ? FollowResult::Status::Decoded : FollowResult::Status::Failed;
        result.strError = strReadError;
        return result;
    }
    // Every way out below joins the decoder first and leaves the engine without hooks.
    // A failed read outranks whatever the caller concluded.
    auto finish = [&](FollowResult::Status ifRead) {
        decoder.join();
        engine.m_follower = {};
        result.status = bRead ? ifRead : FollowResult::Status::Failed;
        if (!bRead)
            result.strError = strReadError;
        return result;
    };

    DibImage* pSource = nullptr;
    PhotoMetadata metadata;
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.changed.wait(lock, [&] { return shared.pSource || shared.bEnded; });
        pSource = shared.pSource;
        metadata = shared.metadata;
    }
    if (!pSource)
        return finish(FollowResult::Status::Decoded);
    const int nReach = engine.RowReach();
    const int nWidth = pSource->Width(), nHeight = pSource->Height();
    const bool bTurned = engine.m_bAutoOrient && metadata.nOrientation != 1;
    if (bTurned || nReach < 0 || (nReach > 0 && (nWidth <= 2 * nReach || nHeight <= 2 * nReach)))
        return finish(FollowResult::Status::Decoded);

    // The effect writes every row and column but the border it leaves black.
    std::unique_ptr<DibImage> pResult = DibImage::CreateForOverwrite(nWidth, nHeight);
    if (!pResult) {
        if (finish(FollowResult::Status::Failed).strError.empty())
            result.strError = "not enough memory for the result";
        return result;
    }
    if (nReach > 0)
        pResult->ClearBorder();

    // The effect follows the decoder on this thread; the encoder follows the effect on one of
    // its own. Each side stops as soon as the other has failed.
    auto runEffect = [&] {
        int nDone = 0;  // top rows of the result
        while (nDone < nHeight) {
            const int nSourceRows = std::min(nHeight, nDone + kMinStepRows + nReach);
            int nAvailable;
            {
                std::unique_lock<std::mutex> lock(shared.mutex);
                shared.changed.wait(lock, [&] {
                    return shared.nDecodedRows >= nSourceRows || shared.bEnded || shared.bEncoderEnded;
                });
                if ((shared.bEnded && !shared.bDecoded) || shared.bEncoderEnded)
                    break;
                nAvailable = shared.nDecodedRows;
                shared.bReading = true;
            }
            const int nNext = nAvailable >= nHeight ? nHeight : nAvailable - nReach;
            EffectOnTopRows(engine, *pSource, *pResult, nReach, nDone, nNext);
            nDone = nNext;
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.bReading = false;
            shared.nEffectRows = nDone;
            shared.changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.bEffectEnded = true;
        shared.changed.notify_all();
    };
    const std::function<int(int)> rowsReady = [&](int nNeeded) {
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.changed.wait(lock, [&] { return shared.nEffectRows >= nNeeded || shared.bEffectEnded; });
        return shared.nEffectRows;
    };
    int nSaved = -3;
    auto runEncoder = [&] {
        nSaved = engine.SaveJpegFollowing(strOutput, nQuality, *pResult, metadata, rowsReady, onEncodeMessage);
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.bEncoderEnded = true;
        shared.changed.notify_all();
    };
    std::thread encoder;
    try {
        encoder = std::thread(runEncoder);
    } catch (const std::system_error&) {
        // No thread for the encoder: it follows the finished effect on this one.
    }
    runEffect();
    if (encoder.joinable())
        encoder.join();
    else
        runEncoder();
    finish(nSaved == 0 ? FollowResult::Status::Written : FollowResult::Status::Failed);
    if (nSaved != 0 && bRead) {
        result.bEncoder = true;
        result.strError = "the JPEG could not be written";
    }
    if (result.status == FollowResult::Status::Written)
        engine.m_pWork->Attach(std::move(pResult));
    return result;
}
