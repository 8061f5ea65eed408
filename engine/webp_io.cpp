/*
 * Decodes a WebP held in memory into a bottom-up picture of three bytes per pixel. DecodeWebp uses
 * a demuxer for the canvas size, flags and metadata, and checks the budget before allocating. The
 * pixels then come from the animation decoder or from a direct decode into a temporary buffer;
 * both give top-down BGRA rows, which StoreOverWhite blends and turns over. A failure comes back
 * as strError without a picture.
 */
#include "engine/webp_io.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <webp/decode.h>
#include <webp/demux.h>

namespace {

struct DemuxDelete {
    void operator()(WebPDemuxer* p) const { WebPDemuxDelete(p); }
};
struct AnimDelete {
    void operator()(WebPAnimDecoder* p) const { WebPAnimDecoderDelete(p); }
};
struct FreeDelete {
    void operator()(uint8_t* p) const { std::free(p); }
};

// Hands over the first chunk of this name, if there is one. The bytes belong to the demuxer's
// data, so they are used before the iterator is released.
void TakeChunk(WebPDemuxer* pDemux, const char* pFourCc, DecodedPicture* pPicture)
{
    WebPChunkIterator iter;
    if (!WebPDemuxGetChunk(pDemux, pFourCc, 1, &iter))
        return;
    const uint8_t* pBytes = iter.chunk.bytes;
    size_t nSize = iter.chunk.size;
    if (std::strcmp(pFourCc, "ICCP") == 0) {
        AddIccProfile(pPicture, pBytes, nSize);
    } else if (std::strcmp(pFourCc, "EXIF") == 0) {
        // Some writers keep the JPEG segment's name in front of the TIFF block.
        if (nSize >= 6 && std::memcmp(pBytes, "Exif\0\0", 6) == 0) {
            // With the six bytes gone, the block starts at its TIFF header, from which its offsets
            // count.
            pBytes += 6;
            nSize -= 6;
        }
        AddExifBlock(pPicture, pBytes, nSize);
    } else {
        // Whatever is neither ICCP nor EXIF counts as XMP; a further name in DecodeWebp's list
        // would need its own branch.
        AddXmpPacket(pPicture, pBytes, nSize);
    }
    WebPDemuxReleaseChunkIterator(&iter);
}

// Straight-alpha blue, green, red, alpha rows, top-down, into the picture over white.
bool StoreOverWhite(const uint8_t* pPixels, size_t nStride, DibImage* pDib)
{
    bool bSeeThrough = false;
    const int nHeight = pDib->Height();
    for (int y = 0; y < nHeight; ++y) {
        const uint8_t* pIn = pPixels + nStride * static_cast<size_t>(y);
        uint8_t* pOut = DibRow(pDib->Bits(), pDib->Stride(), nHeight - 1 - y);
        for (int x = 0; x < pDib->Width(); ++x, pIn += 4, pOut += 3) {
            // One pixel with alpha below 255 is enough to set the flag.
            bSeeThrough |= pIn[3] != 255;
            pOut[0] = OverWhite(pIn[0], pIn[3]);
            pOut[1] = OverWhite(pIn[1], pIn[3]);
            pOut[2] = OverWhite(pIn[2], pIn[3]);
        }
    }
    return bSeeThrough;
}

}  // namespace

DecodedPicture DecodeWebp(const uint8_t* pData, size_t nSize, const DecodeRequest& request)
{
    DecodedPicture picture;
    const WebPData data{pData, nSize};
    const std::unique_ptr<WebPDemuxer, DemuxDelete> pDemux(WebPDemux(&data));
    if (!pDemux) {
        picture.strError = "the WebP file is damaged or cut short";
        return picture;
    }
    const uint32_t nWidth = WebPDemuxGetI(pDemux.get(), WEBP_FF_CANVAS_WIDTH);
    const uint32_t nHeight = WebPDemuxGetI(pDemux.get(), WEBP_FF_CANVAS_HEIGHT);
    const uint32_t nFlags = WebPDemuxGetI(pDemux.get(), WEBP_FF_FORMAT_FLAGS);
    if (!WithinBudget(nWidth, nHeight, request, &picture))
        return picture;
    picture.pDib = DibImage::CreateForOverwrite(static_cast<int>(nWidth), static_cast<int>(nHeight));
    if (!picture.pDib) {
        picture.strError = "not enough memory";
        return picture;
    }
    // Chunk names have four characters, so the blank in "XMP " is part of it.
    for (const char* pFourCc : {"ICCP", "EXIF", "XMP "})
        TakeChunk(pDemux.get(), pFourCc, &picture);

    bool bSeeThrough = false;
    if (nFlags & ANIMATION_FLAG) {
        WebPAnimDecoderOptions options;
        WebPAnimDecoderOptionsInit(&options);
        // The same byte order as the still picture's decode, so StoreOverWhite serves both.
        options.color_mode = MODE_BGRA;
        options.use_threads = 0;
        const std::unique_ptr<WebPAnimDecoder, AnimDelete> pAnim(WebPAnimDecoderNew(&data, &options));
        uint8_t* pFrame = nullptr;
        int nTimestamp = 0;
        if (!pAnim || !WebPAnimDecoderGetNext(pAnim.get(), &pFrame, &nTimestamp)) {
            picture.pDib.reset();
            picture.strError = "the WebP animation cannot be decoded";
            return picture;
        }
        // The decoder owns pFrame, so it is read while pAnim lives. It holds the whole canvas even
        // when the frame covers only part of it, hence the stride from the canvas width.
        bSeeThrough = StoreOverWhite(pFrame, size_t(nWidth) * 4, picture.pDib.get());
        if (WebPDemuxGetI(pDemux.get(), WEBP_FF_FRAME_COUNT) > 1)
            picture.notes.push_back(FirstOfNote("frame of the animation"));
    } else {
        const size_t nStride = size_t(nWidth) * 4;
        const std::unique_ptr<uint8_t, FreeDelete> pPixels(static_cast<uint8_t*>(std::malloc(nStride * nHeight)));
        if (!pPixels) {
            picture.pDib.reset();
            picture.strError = "not enough memory";
            return picture;
        }
        // The picture's size is the bitstream's own, which the container must agree with.
        int nFrameWidth = 0, nFrameHeight = 0;
        // The order matters: the buffer was sized from the canvas, so the decode runs only once
        // the bitstream's size has proved equal to it.
        if (!WebPGetInfo(pData, nSize, &nFrameWidth, &nFrameHeight) || uint32_t(nFrameWidth) != nWidth ||
            uint32_t(nFrameHeight) != nHeight ||
            !WebPDecodeBGRAInto(pData, nSize, pPixels.get(), nStride * nHeight, static_cast<int>(nStride))) {
            picture.pDib.reset();
            picture.strError = "the WebP picture cannot be decoded";
            return picture;
        }
        bSeeThrough = StoreOverWhite(pPixels.get(), nStride, picture.pDib.get());
    }
    if (bSeeThrough)
        picture.notes.push_back(kNoteTransparency);
    return picture;
}
