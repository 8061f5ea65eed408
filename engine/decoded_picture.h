// What a decoder of a format other than JPEG hands to the engine: the picture as stored, its
// metadata as the JPEG segments that would carry it, and what the decode changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/photo_metadata.h"
#include "picture/dib_image.h"

struct DecodeRequest {
    int64_t nMaxPixels = 0;        // a file declaring more is refused before any decoding
    bool bApplyTransforms = true;  // a container's own turns and mirrors (HEIF's irot, imir)
};

struct DecodedPicture {
    std::unique_ptr<DibImage> pDib;  // null when refused
    std::string strError;            // why, in a few words
    std::vector<JpegSegment> segments;  // EXIF, XMP, ICC as a JPEG carries them
    // The orientation the format states outside EXIF (TIFF's own tag); 0: the EXIF's, if any.
    int nOrientation = 0;
    // The decoder turned the picture already (HEIF): EXIF's orientation is only reset.
    bool bTransformed = false;
    bool bTransformSwapsSides = false;
    // What the decode changed of the picture, each said once: depth, transparency, pages.
    std::vector<std::string> notes;
};

// The metadata blocks as JPEG segments, ready for GatherMetadata. Blocks beyond the
// metadata cap are left for it to notice.
void AddExifBlock(DecodedPicture* pPicture, const uint8_t* pTiff, size_t nSize);
void AddXmpPacket(DecodedPicture* pPicture, const uint8_t* pPacket, size_t nSize);
void AddIccProfile(DecodedPicture* pPicture, const uint8_t* pProfile, size_t nSize);

// Whether a declared size fits the budget (and the picture's own limits).
bool WithinBudget(uint64_t nWidth, uint64_t nHeight, const DecodeRequest& request, DecodedPicture* pPicture);

// The notes the decoders share, worded once.
inline constexpr const char* kNoteTransparency = "transparent parts shown over white";
std::string DepthNote(int nBits);
std::string FirstOfNote(const char* pWhat);  // "the first frame used" and the like

// A straight-alpha sample over white.
inline uint8_t OverWhite(unsigned nValue, unsigned nAlpha)
{
    return static_cast<uint8_t>((nValue * nAlpha + 255u * (255u - nAlpha) + 127u) / 255u);
}
