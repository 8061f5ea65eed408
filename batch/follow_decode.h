// One JPEG file decoded, changed by one effect and encoded at once: the decoder runs on a
// thread of its own, the effect follows a few rows behind it and the encoder behind the
// effect, all from the top down, so a file costs little more than its decode.
#pragma once

#include <functional>
#include <string>

class CImageEngine;

struct FollowResult {
    enum class Status {
        Written,  // the result is in the output path; the engine holds source and result
        Failed,   // strError says why; bEncoder when it was the writing that failed
        Decoded,  // the effect cannot follow this picture (it must be turned upright, or is
                  // too narrow): it was decoded whole as usual and nothing was written
    };
    Status status = Status::Failed;
    std::string strError;
    bool bEncoder = false;
};

// For an engine set up for an effect whose RowReach is not negative. Library warnings of
// the decode reach the engine's m_onJpegMessage (on the decoding thread), the encoder's
// words onEncodeMessage. decoderPace, when set, runs on the decoding thread after each report
// of rows (tests hold the decoder back with it, so the effect truly runs close behind).
FollowResult DecodeEffectEncode(CImageEngine& engine, const std::string& strInput, int nReduce,
                                const std::string& strOutput, int nQuality,
                                const std::function<void(const std::string&)>& onEncodeMessage,
                                const std::function<void()>& decoderPace = nullptr);
