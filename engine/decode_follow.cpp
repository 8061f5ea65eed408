#include "engine/decode_follow.h"

#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/image_engine.h"

namespace {

// Rows the effect does at least per step, so that it is not woken for every report.
constexpr int kMinStepRows = 64;

// What the three threads tell each other, under one lock.
struct DecodeShared {
    std::mutex mutex;
    std::condition_variable changed;
    // Set once the picture exists. Its sizes are taken here: a picture turned upright
    // afterwards, or a failed decode, frees it while the follower may not yet look.
    DibImage* pSource = nullptr;
    int nWidth = 0, nHeight = 0;
    PhotoMetadata metadata;
    int nDecodedRows = 0;  // top rows done
    bool bEnded = false;
    bool bDecoded = false;
    int nEffectRows = 0;  // top rows of the result done
    bool bEffectEnded = false;
    bool bReaderEnded = false;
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

FollowedDecode DecodeFollowingEffect(CImageEngine& engine, const std::function<bool()>& read,
                                     const ResultReader& reader, const std::function<void()>& decoderPace)
{
    DecodeShared shared;
    engine.m_follower.onStart = [&](DibImage* pDib, const PhotoMetadata& metadata) {
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.pSource = pDib;
        shared.nWidth = pDib->Width();
        shared.nHeight = pDib->Height();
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

    bool bRead = false;
    auto runRead = [&] {
        bRead = read();
        // A read that never reached the decoder's rows ends here too.
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.bEnded = true;
        shared.changed.notify_all();
    };
    std::thread decoder;
    try {
        decoder = std::thread(runRead);
    } catch (const std::system_error&) {
        // No thread to be had: read here, and the caller processes as usual.
        engine.m_follower = {};
        runRead();
        return bRead ? FollowedDecode::Decoded : FollowedDecode::Failed;
    }
    // Every way out below joins the decoder first and leaves the engine without hooks; a
    // failed read outranks whatever was concluded.
    auto finish = [&](FollowedDecode ifRead) {
        decoder.join();
        engine.m_follower = {};
        return bRead ? ifRead : FollowedDecode::Failed;
    };

    DibImage* pSource = nullptr;
    int nWidth = 0, nHeight = 0;
    PhotoMetadata metadata;
    {
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.changed.wait(lock, [&] { return shared.pSource || shared.bEnded; });
        pSource = shared.pSource;
        nWidth = shared.nWidth;
        nHeight = shared.nHeight;
        metadata = shared.metadata;
    }
    if (!pSource)
        return finish(FollowedDecode::Decoded);
    const int nReach = engine.RowReach();
    const bool bTurned = engine.m_bAutoOrient && metadata.nOrientation != 1;
    if (bTurned || nReach < 0 || (nReach > 0 && (nWidth <= 2 * nReach || nHeight <= 2 * nReach)))
        return finish(FollowedDecode::Decoded);

    // The effect writes every row and column but the border it leaves black. A picture of
    // its own: the working picture stays as it was should the decode still fail.
    std::unique_ptr<DibImage> pResult = DibImage::CreateForOverwrite(nWidth, nHeight);
    if (!pResult)
        return finish(FollowedDecode::Decoded);  // Process will say there is no memory
    if (nReach > 0)
        pResult->ClearBorder();

    // The whole-picture pass leaves in the engine the values of its last pixel, the top
    // right one: here the first step's.
    int nLastPixel[3] = {};
    auto runEffect = [&] {
        int nDone = 0;  // top rows of the result
        while (nDone < nHeight) {
            const int nSourceRows = std::min(nHeight, nDone + kMinStepRows + nReach);
            int nAvailable;
            {
                std::unique_lock<std::mutex> lock(shared.mutex);
                shared.changed.wait(lock, [&] {
                    return shared.nDecodedRows >= nSourceRows || shared.bEnded || shared.bReaderEnded;
                });
                if ((shared.bEnded && !shared.bDecoded) || shared.bReaderEnded)
                    break;
                nAvailable = shared.nDecodedRows;
                shared.bReading = true;
            }
            const int nNext = nAvailable >= nHeight ? nHeight : nAvailable - nReach;
            EffectOnTopRows(engine, *pSource, *pResult, nReach, nDone, nNext);
            if (nDone == 0) {
                nLastPixel[0] = engine.m_nHue;
                nLastPixel[1] = engine.m_nSat;
                nLastPixel[2] = engine.m_nVal;
            }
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
    const ResultRows rowsReady = [&](int nNeeded) {
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.changed.wait(lock, [&] { return shared.nEffectRows >= nNeeded || shared.bEffectEnded; });
        return shared.nEffectRows;
    };
    auto runReader = [&] {
        reader(*pResult, metadata, rowsReady);
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.bReaderEnded = true;
        shared.changed.notify_all();
    };
    std::thread readerThread;
    if (reader) {
        try {
            readerThread = std::thread(runReader);
        } catch (const std::system_error&) {
            // No thread for the reader: it reads the finished result on this one.
        }
    }
    runEffect();
    if (readerThread.joinable())
        readerThread.join();
    else if (reader)
        runReader();

    bool bComplete;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        bComplete = shared.nEffectRows == nHeight;
    }
    const FollowedDecode status = finish(bComplete ? FollowedDecode::Processed : FollowedDecode::Decoded);
    if (status == FollowedDecode::Processed) {
        engine.m_nHue = nLastPixel[0];
        engine.m_nSat = nLastPixel[1];
        engine.m_nVal = nLastPixel[2];
        engine.m_pWork->Attach(std::move(pResult));
    }
    return status;
}
