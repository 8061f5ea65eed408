#include "batch/follow_decode.h"

#include "batch/picture_files.h"
#include "engine/decode_follow.h"
#include "engine/image_engine.h"

FollowResult DecodeEffectEncode(CImageEngine& engine, const std::string& strInput, int nReduce,
                                const std::string& strOutput, int nQuality,
                                const std::function<void(const std::string&)>& onEncodeMessage,
                                const std::function<void()>& decoderPace)
{
    std::string strReadError;
    int nSaved = 1;  // the encoder never ran
    const FollowedDecode status = DecodeFollowingEffect(
        engine, [&] { return ReadPicture(engine, strInput, nReduce, &strReadError); },
        [&](const DibImage& result, const PhotoMetadata& metadata, const ResultRows& rows) {
            nSaved = engine.SaveJpegFollowing(strOutput, nQuality, result, metadata, rows, onEncodeMessage);
        },
        decoderPace);

    FollowResult outcome;
    switch (status) {
    case FollowedDecode::Failed:
        // A file can fail at its very end, when the encoder has written every row: the
        // output's owner removes what was written.
        outcome.strError = strReadError;
        return outcome;
    case FollowedDecode::Processed:
        if (nSaved == 0) {
            outcome.status = FollowResult::Status::Written;
            return outcome;
        }
        break;
    case FollowedDecode::Decoded:
        break;
    }
    if (nSaved == 1) {
        outcome.status = FollowResult::Status::Decoded;
        return outcome;
    }
    // The encoder gave up or failed, with the whole picture read.
    outcome.bEncoder = true;
    outcome.strError = "the JPEG could not be written";
    return outcome;
}
