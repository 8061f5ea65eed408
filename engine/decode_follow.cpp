#include "engine/decode_follow.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engine/image_engine.h"

namespace {

// Rows the effect does at least per step, so that it is not woken for every report.
constexpr int kMinStepRows = 64;
// Rows a step in place does at most: the size of its scratch picture.
constexpr int kMaxStepRows = 256;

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
    int nResultRows = 0;  // top rows of the result final
    bool bEffectEnded = false;
    bool bReaderEnded = false;
    // A failed decode frees the picture; it waits until nothing reads it: the effect, and
    // the reader when the result is made in the picture's own memory.
    bool bReading = false;
    bool bReaderOnSource = false;
    bool WhileInUse() const { return bReading || (bReaderOnSource && !bReaderEnded); }
};

// Memory rows of top rows [nTopBegin, nTopEnd), reaching nReach rows beyond them on each
// side as far as the picture goes: where the effect reads to make them.
struct RowView {
    int nBegin, nEnd;  // memory rows, which run bottom-up
};

RowView ViewOfTopRows(int nHeight, int nReach, int nTopBegin, int nTopEnd)
{
    return {std::max(0, nHeight - nTopEnd - nReach), std::min(nHeight, nHeight - nTopBegin + nReach)};
}

bool IsBorderRow(int nHeight, int nReach, int nTopRow)
{
    return nTopRow < nReach || nTopRow >= nHeight - nReach;
}

// The effect over top rows [nTopBegin, nTopEnd) into a separate picture at the same place.
// The interior effects leave the view's outer rows, which are either other steps' rows or the
// border, and the side columns unwritten.
void EffectIntoPicture(CImageEngine& engine, const DibImage& source, DibImage& result, int nReach,
                       int nTopBegin, int nTopEnd)
{
    const RowView view = ViewOfTopRows(source.Height(), nReach, nTopBegin, nTopEnd);
    if (view.nEnd - view.nBegin <= 2 * nReach)
        return;  // border rows only
    const size_t nOffset = static_cast<size_t>(view.nBegin) * source.Stride();
    engine.ProcessRows(source.Bits() + nOffset, result.Bits() + nOffset, source.Width(), view.nEnd - view.nBegin);
}

// The result made in the source's own memory: each step goes to a small scratch picture and
// back into the source, except its last nReach rows, which the next step still reads as
// source; they wait in a second small picture.
class InPlaceResult {
public:
    bool Create(int nWidth, int nReach)
    {
        m_nReach = nReach;
        // Zeroed, and the effects never write the side columns: they stay black.
        m_pScratch = DibImage::Create(nWidth, kMaxStepRows + 2 * nReach);
        m_pWaiting = nReach > 0 ? DibImage::Create(nWidth, nReach) : nullptr;
        return m_pScratch && (nReach == 0 || m_pWaiting);
    }

    // Makes top rows [nTopBegin, nTopEnd) (at most kMaxStepRows); returns how many top rows
    // of the source now hold their final result.
    int Step(CImageEngine& engine, DibImage& source, int nTopBegin, int nTopEnd)
    {
        const int nHeight = source.Height();
        const size_t nStride = source.Stride();
        const RowView view = ViewOfTopRows(nHeight, m_nReach, nTopBegin, nTopEnd);
        if (view.nEnd - view.nBegin > 2 * m_nReach)
            engine.ProcessRows(DibRow(source.Bits(), nStride, view.nBegin), m_pScratch->Bits(), source.Width(),
                               view.nEnd - view.nBegin);
        // The rows the last step held back are no longer read: they go in first.
        for (int i = 0; i < m_nWaiting; ++i)
            PutRow(source, m_nWaitingFrom + i, DibRow(m_pWaiting->Bits(), nStride, i));
        const int nFinal = nTopEnd == nHeight ? nHeight : nTopEnd - m_nReach;
        for (int nTop = nTopBegin; nTop < nTopEnd; ++nTop) {
            const uint8_t* pMade = DibRow(m_pScratch->Bits(), nStride, nHeight - 1 - nTop - view.nBegin);
            if (nTop < nFinal)
                PutRow(source, nTop, pMade);
            else
                std::memcpy(DibRow(m_pWaiting->Bits(), nStride, nTop - nFinal), pMade, nStride);
        }
        m_nWaitingFrom = nFinal;
        m_nWaiting = nTopEnd - nFinal;
        return nFinal;
    }

private:
    void PutRow(DibImage& source, int nTop, const uint8_t* pMade) const
    {
        const int nHeight = source.Height();
        uint8_t* pRow = DibRow(source.Bits(), source.Stride(), nHeight - 1 - nTop);
        // The border stays black, as the whole-picture pass leaves it.
        if (m_nReach > 0 && IsBorderRow(nHeight, m_nReach, nTop))
            std::memset(pRow, 0, source.Stride());
        else
            std::memcpy(pRow, pMade, source.Stride());
    }

    int m_nReach = 0;
    std::unique_ptr<DibImage> m_pScratch;
    std::unique_ptr<DibImage> m_pWaiting;
    int m_nWaitingFrom = 0;
    int m_nWaiting = 0;
};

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
            shared.changed.wait(lock, [&] { return !shared.WhileInUse(); });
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

    // With a reader nobody needs the source afterwards: the result is made in its memory, so
    // a file touches one full-size picture, not two. Otherwise the result is a picture of its
    // own, and the working picture stays as it was should the decode still fail.
    const bool bInPlace = static_cast<bool>(reader);
    std::unique_ptr<DibImage> pResult;
    InPlaceResult inPlace;
    if (bInPlace) {
        if (!inPlace.Create(nWidth, nReach))
            return finish(FollowedDecode::Decoded);  // Process will say there is no memory
    } else {
        // The effect writes every row and column but the border it leaves black.
        pResult = DibImage::CreateForOverwrite(nWidth, nHeight);
        if (!pResult)
            return finish(FollowedDecode::Decoded);
        if (nReach > 0)
            pResult->ClearBorder();
    }
    // Until here the picture may have been freed by a failed decode: only its sizes were
    // used. From here a failed decode waits for the reader to let go of it.
    bool bFreed;
    {
        std::lock_guard<std::mutex> lock(shared.mutex);
        bFreed = shared.bEnded && !shared.bDecoded;
        shared.bReaderOnSource = bInPlace && !bFreed;
    }
    if (bFreed)
        return finish(FollowedDecode::Failed);  // outside the lock: the decoder still takes it

    // The whole-picture pass leaves in the engine the values of its last pixel, the top
    // right one: here the first step's.
    int nLastPixel[3] = {};
    auto runEffect = [&] {
        int nDone = 0;  // top rows the effect has made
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
            int nNext = nAvailable >= nHeight ? nHeight : nAvailable - nReach;
            int nFinal = nNext;
            if (bInPlace) {
                nNext = std::min(nNext, nDone + kMaxStepRows);
                nFinal = inPlace.Step(engine, *pSource, nDone, nNext);
            } else {
                EffectIntoPicture(engine, *pSource, *pResult, nReach, nDone, nNext);
            }
            if (nDone == 0) {
                nLastPixel[0] = engine.m_nHue;
                nLastPixel[1] = engine.m_nSat;
                nLastPixel[2] = engine.m_nVal;
            }
            nDone = nNext;
            std::lock_guard<std::mutex> lock(shared.mutex);
            shared.bReading = false;
            shared.nResultRows = nFinal;
            shared.changed.notify_all();
        }
        std::lock_guard<std::mutex> lock(shared.mutex);
        shared.bEffectEnded = true;
        shared.changed.notify_all();
    };
    const ResultRows rowsReady = [&](int nNeeded) {
        std::unique_lock<std::mutex> lock(shared.mutex);
        shared.changed.wait(lock, [&] { return shared.nResultRows >= nNeeded || shared.bEffectEnded; });
        return shared.nResultRows;
    };
    auto runReader = [&] {
        reader(bInPlace ? *pSource : *pResult, metadata, rowsReady);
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
        bComplete = shared.nResultRows == nHeight;
    }
    const FollowedDecode status = finish(bComplete ? FollowedDecode::Processed : FollowedDecode::Decoded);
    if (status == FollowedDecode::Processed) {
        engine.m_nHue = nLastPixel[0];
        engine.m_nSat = nLastPixel[1];
        engine.m_nVal = nLastPixel[2];
        if (bInPlace) {
            // The source's memory holds the result now.
            engine.CarryOver();
            engine.m_pSource->DeleteObject();
        } else {
            engine.m_pWork->Attach(std::move(pResult));
        }
    }
    return status;
}
