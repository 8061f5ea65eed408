#include "engine/decode_follow.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "engine/follow_shared.h"
#include "engine/image_engine.h"
#include "engine/in_place_result.h"
#include "engine/pass_copy.h"
#include "engine/preview_first.h"
#include "picture/helper_thread.h"

namespace {

// Rows the effect does at least per step, so that it is not woken for every report.
constexpr int kMinStepRows = 64;

// The effect over top rows [nTopBegin, nTopEnd) into a separate picture at the same place,
// its last pixel's values in *pLast. The interior effects leave the view's outer rows, which
// are either other steps' rows or the border, and the side columns unwritten.
void EffectIntoPicture(const PassCopy& pass, const DibImage& source, DibImage& result, int nReach, int nTopBegin,
                       int nTopEnd, fx::HsvPixel* pLast)
{
    *pLast = pass.start;
    const RowView view = ViewOfTopRows(source.Height(), nReach, nTopBegin, nTopEnd);
    if (view.nEnd - view.nBegin <= 2 * nReach)
        return;  // border rows only
    const size_t nOffset = static_cast<size_t>(view.nBegin) * source.Stride();
    pass.RunRows(source.Bits() + nOffset, result.Bits() + nOffset, source.Width(), view.nEnd - view.nBegin, pLast);
}

// The engine's decode hooks lead to the shared state while this lives; it outlives the
// decoding thread.
class DecodeHooks {
public:
    DecodeHooks(CImageEngine& engine, FollowShared& shared, const std::function<void()>& decoderPace,
                bool bResultInSource)
        : m_engine(engine)
    {
        engine.m_follower.bResultInSource = bResultInSource;
        engine.m_follower.onStart = [&shared](DibImage* pDib, const PhotoMetadata& metadata) {
            shared.DecodeStarted(pDib, metadata);
        };
        engine.m_follower.onRows = [&shared, decoderPace](int nTopRows) {
            shared.DecodedRows(nTopRows);
            if (decoderPace)
                decoderPace();
        };
        engine.m_follower.onEnd = [&shared](bool bDecoded) { shared.DecodeEnded(bDecoded); };
    }
    ~DecodeHooks() { m_engine.m_follower = {}; }
    DecodeHooks(const DecodeHooks&) = delete;
    DecodeHooks& operator=(const DecodeHooks&) = delete;

private:
    CImageEngine& m_engine;
};

// However a follower ends, the picture is no longer read and the encoder waits no more.
struct FollowerEndGuard {
    FollowShared& shared;
    ~FollowerEndGuard() { shared.FollowerEnded(); }
};

// The follower: the effect over the rows decoded so far, step by step from the top, until
// the picture is done or the decode ends. It works from a copy of the pass, so the engine is
// the decoder's alone meanwhile. Returns the last-pixel values of its first step, which the
// whole-picture pass leaves in the engine (the top right pixel's).
struct FollowerSteps {
    const PassCopy& pass;
    FollowShared& shared;
    const FollowShared::Picture& picture;
    int nReach;
    DibImage* pResult;       // a separate result, or null
    InPlaceResult* pInPlace;  // or the result made in the source's memory

    fx::HsvPixel Run() const
    {
        const FollowerEndGuard guard{shared};
        fx::HsvPixel first;
        const int nHeight = picture.nHeight;
        int nDone = 0;  // top rows the effect has made
        while (nDone < nHeight) {
            const int nAvailable = shared.WaitForDecodedRows(std::min(nHeight, nDone + kMinStepRows + nReach));
            if (nAvailable < 0)
                break;
            int nNext = nAvailable >= nHeight ? nHeight : nAvailable - nReach;
            int nFinal = nNext;
            fx::HsvPixel last;
            if (pInPlace) {
                nNext = std::min(nNext, nDone + kMaxStepRows);
                nFinal = pInPlace->Step(pass, *picture.pSource, nDone, nNext, &last);
            } else {
                EffectIntoPicture(pass, *picture.pSource, *pResult, nReach, nDone, nNext, &last);
            }
            if (nDone == 0)
                first = last;
            nDone = nNext;
            shared.FollowerMade(nFinal);
        }
        return first;
    }
};

// A thread's exception, kept to be thrown again on the calling thread once all are joined.
template <class Func>
void Catching(std::exception_ptr& error, Func&& func) noexcept
{
    try {
        func();
    } catch (...) {
        error = std::current_exception();
    }
}

// The read on a thread of its own, the engine's decode hooks leading to the shared state
// until it is finished; without a thread to be had it is done at once on the calling one,
// unhooked. Every way out joins it.
class FollowedRead {
public:
    FollowedRead(CImageEngine& engine, FollowShared& shared, const std::function<bool()>& read,
                 const std::function<void()>& decoderPace, bool bResultInSource)
        : m_shared(shared), m_read(read)
    {
        m_hooks.emplace(engine, shared, decoderPace, bResultInSource);
        try {
            m_decoder = StartHelperThread([this] { Run(); });
        } catch (const std::system_error&) {
            m_hooks.reset();
            Run();
        }
    }
    FollowedRead(const FollowedRead&) = delete;
    FollowedRead& operator=(const FollowedRead&) = delete;

    bool OnItsThread() const { return m_decoder.joinable(); }
    // Joined and unhooked; the read's exception is thrown again here, then a failed read
    // gives Failed, else ifRead.
    FollowedDecode Finish(FollowedDecode ifRead)
    {
        if (m_decoder.joinable())
            m_decoder.join();
        m_hooks.reset();
        if (m_error)
            std::rethrow_exception(m_error);
        return m_bRead ? ifRead : FollowedDecode::Failed;
    }

private:
    void Run()
    {
        Catching(m_error, [&] { m_bRead = m_read(); });
        m_shared.ReadEnded();
    }

    FollowShared& m_shared;
    const std::function<bool()>& m_read;
    std::exception_ptr m_error;
    bool m_bRead = false;
    std::optional<DecodeHooks> m_hooks;  // outlives the thread
    std::jthread m_decoder;
};

}  // namespace

FollowedDecode DecodeFollowingEffect(CImageEngine& engine, const std::function<bool()>& read,
                                     const ResultReader& reader, const std::function<void()>& decoderPace)
{
    // Everything the threads use is declared before them, so that every way out (an
    // exception included) joins them first: the reader, then the decoder; then the engine
    // is left without hooks.
    FollowShared shared;
    std::unique_ptr<DibImage> pResult;
    InPlaceResult inPlace;
    std::exception_ptr readerError;
    // What the follower needs of the engine, taken before the decoder starts on it: from here
    // to the join the engine is the decoder's.
    const PassCopy pass = engine.CopyPass();
    const int nReach = engine.RowReach();
    const bool bAutoOrient = engine.m_bAutoOrient;
    FollowedRead followed(engine, shared, read, decoderPace, static_cast<bool>(reader));
    if (!followed.OnItsThread())
        return followed.Finish(FollowedDecode::Decoded);  // the caller processes as usual
    std::jthread readerThread;
    // A thrown exception outranks everything, then a failed read.
    auto finish = [&](FollowedDecode ifRead) {
        if (readerThread.joinable())
            readerThread.join();
        const FollowedDecode status = followed.Finish(ifRead);
        if (readerError)
            std::rethrow_exception(readerError);
        return status;
    };

    const FollowShared::Picture picture = shared.WaitForPicture();
    if (!picture.pSource)
        return finish(FollowedDecode::Decoded);
    const bool bTurned = bAutoOrient && picture.metadata.nOrientation != 1;
    if (bTurned || nReach < 0 || (nReach > 0 && (picture.nWidth <= 2 * nReach || picture.nHeight <= 2 * nReach)))
        return finish(FollowedDecode::Decoded);

    // With a reader nobody needs the source afterwards: the result is made in its memory, so
    // a file touches one full-size picture, not two. Otherwise the result is a picture of its
    // own, and the working picture stays as it was should the decode still fail.
    const bool bInPlace = static_cast<bool>(reader);
    if (bInPlace) {
        if (!inPlace.Create(picture.nWidth, nReach))
            return finish(FollowedDecode::Decoded);  // Process will say there is no memory
    } else {
        // The effect writes every row and column but the border it leaves black.
        pResult = DibImage::CreateForOverwrite(picture.nWidth, picture.nHeight);
        if (!pResult)
            return finish(FollowedDecode::Decoded);
        if (nReach > 0)
            pResult->ClearBorder();
    }
    if (!shared.KeepPicture(bInPlace))
        return finish(FollowedDecode::Failed);  // freed by a failed decode

    auto runReader = [&] {
        Catching(readerError, [&] {
            reader(bInPlace ? *picture.pSource : *pResult, picture.metadata,
                   [&shared](int nNeeded) { return shared.WaitForResultRows(nNeeded); });
        });
        shared.ReaderEnded();
    };
    if (reader) {
        try {
            readerThread = StartHelperThread(runReader);
        } catch (const std::system_error&) {
            // No thread for the reader: it reads the finished result on this one.
        }
    }
    const FollowerSteps follower{pass, shared, picture, nReach, pResult.get(), bInPlace ? &inPlace : nullptr};
    const fx::HsvPixel first = follower.Run();
    if (reader && !readerThread.joinable())
        runReader();

    const bool bComplete = shared.ResultRows() == picture.nHeight;
    const FollowedDecode status = finish(bComplete ? FollowedDecode::Processed : FollowedDecode::Decoded);
    if (status == FollowedDecode::Processed) {
        engine.m_nHue = first.nHue;
        engine.m_nSat = first.nSat;
        engine.m_nVal = first.nVal;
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

FollowedDecode DecodeFollowingIntoPreview(CImageEngine& engine, const std::function<bool()>& read,
                                          const PreviewDestinationFor& destinationFor,
                                          const std::function<void()>& decoderPace)
{
    // The effects that need the whole picture first wait for all of it.
    if (!EffectCanProcessIntoPreview(engine) || engine.RowReach() < 0)
        return read() ? FollowedDecode::Decoded : FollowedDecode::Failed;
    // Taken before the decoder starts: the read changes nothing that a pass reads.
    const PassCopy pass = engine.CopyPass();
    const bool bAutoOrient = engine.m_bAutoOrient;
    FollowShared shared;
    FollowedRead followed(engine, shared, read, decoderPace, false);
    if (!followed.OnItsThread())
        return followed.Finish(FollowedDecode::Decoded);
    auto finish = [&](FollowedDecode ifRead) { return followed.Finish(ifRead); };

    const FollowShared::Picture picture = shared.WaitForPicture();
    if (!picture.pSource)
        return finish(FollowedDecode::Decoded);
    const int nReach = pass.pEffect->nRowReach;
    const bool bTurned = bAutoOrient && picture.metadata.nOrientation != 1;
    if (bTurned || picture.nWidth <= 2 * nReach || picture.nHeight <= 2 * nReach ||
        pass.pEffect->pCoverage(pass.values, picture.nWidth, picture.nHeight) == EffectCoverage::Nothing)
        return finish(FollowedDecode::Decoded);
    if (!shared.KeepPicture(false))
        return finish(FollowedDecode::Failed);  // freed by a failed decode
    const PreviewDestination destination = destinationFor(picture.nWidth, picture.nHeight);
    if (!destination.pSpans || destination.pSpans->rowStart.empty() || destination.pSpans->columnStart.empty())
        return finish(FollowedDecode::Decoded);

    const PreviewSpans& spans = *destination.pSpans;
    const CPreviewBands bands(pass, *picture.pSource, picture.nWidth, picture.nHeight, spans, destination.pOut,
                              destination.nOutStride);
    fx::HsvPixel top = pass.start;
    bool bTopMade = false;
    int nMade = 0;  // output rows made
    {
        const FollowerEndGuard guard{shared};
        CPreviewBands::Scratch scratch;
        int nAvailable = 0;
        while (nMade < spans.OutHeight()) {
            // Woken for a few bands' worth of rows at a time, not for every report.
            const int nNeeded =
                std::min(picture.nHeight, std::max(bands.SourceRowsFor(nMade + 1), nAvailable + kMinStepRows));
            nAvailable = shared.WaitForDecodedRows(nNeeded);
            if (nAvailable < 0)
                break;
            int nLast = nMade + 1;
            while (nLast < spans.OutHeight() && bands.SourceRowsFor(nLast + 1) <= nAvailable)
                ++nLast;
            bands.MakeRows(nMade, nLast, scratch, &top, &bTopMade);
            nMade = nLast;
            shared.FollowerMade(0);
        }
    }
    const FollowedDecode status =
        finish(nMade == spans.OutHeight() ? FollowedDecode::Processed : FollowedDecode::Decoded);
    if (status == FollowedDecode::Processed) {
        engine.BeginPassBehind();
        bands.LeaveTopValues(engine, top, bTopMade);
    }
    return status;
}
