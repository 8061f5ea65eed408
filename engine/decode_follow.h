// Decoding with the effect close behind: the decoder runs on a thread of its own while the
// calling thread applies the engine's current effect to the rows decoded so far, and a
// reader of finished rows (an encoder) may follow the effect on a third thread. Rows flow
// from the top down, so decoding and the effect together cost little more than the decode.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

class CImageEngine;
class DibImage;
struct PhotoMetadata;

enum class FollowedDecode {
    Processed,  // the pictures are as the read and then Process leave them
    Decoded,    // only the read was done (the effect needs the whole picture, or the picture
                // is turned upright first, is too narrow, or was not a JPEG): call Process
    Failed,     // the read failed
};

// Waits for result rows: asked for at least n top rows, answers how many are done; fewer
// than n once the effect has stopped early.
using ResultRows = std::function<int(int nNeeded)>;
// Runs on a thread of its own over the result as its rows are done.
using ResultReader = std::function<void(const DibImage& result, const PhotoMetadata& metadata, const ResultRows& rows)>;

// read calls engine.LoadJpeg (or anything that ends in it) and runs on the decoding thread,
// as do the engine's m_onJpegMessage calls it makes. The working picture is replaced only
// when the effect has gone through. decoderPace, when set, runs on the decoding thread after
// each report of rows (tests hold the decoder back with it).
FollowedDecode DecodeFollowingEffect(CImageEngine& engine, const std::function<bool()>& read,
                                     const ResultReader& reader = nullptr,
                                     const std::function<void()>& decoderPace = nullptr);

struct PreviewSpans;

// Where a decode's preview goes, given once the decoded size is known; no spans: none.
struct PreviewDestination {
    const PreviewSpans* pSpans = nullptr;
    uint8_t* pOut = nullptr;
    size_t nOutStride = 0;
};
using PreviewDestinationFor = std::function<PreviewDestination(int nWidth, int nHeight)>;

// The same with the preview as the result: the current effect's rows made band by band on
// the calling thread close behind the decoder and reduced into the destination that
// destinationFor (called on the calling thread) gives for the decoded size, with no
// full-size result. Processed: the preview is made and the engine is as ProcessIntoPreview
// leaves it, its working picture behind. Decoded: only the read was done (the effect needs
// the whole picture, the photo is turned upright first, ...), the preview is the caller's to
// make; the destination may hold some rows.
FollowedDecode DecodeFollowingIntoPreview(CImageEngine& engine, const std::function<bool()>& read,
                                          const PreviewDestinationFor& destinationFor,
                                          const std::function<void()>& decoderPace = nullptr);
