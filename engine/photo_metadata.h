// What a photo carries besides its pixels, sorted from the file's application segments,
// and the segments a save writes back.
//
// Kept: the EXIF block (orientation, pixel sizes and resolutions brought up to date, no
// thumbnail), the ICC colour profile when it describes RGB, the XMP packet with its own
// extension (without pictures of anything but the saved pixels), the IPTC record of the
// Photoshop segment, the comments and the JFIF density. Everything else is left behind.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One application segment: its marker (0xE0 + n) and its bytes after the length field.
struct JpegSegment {
    int nMarker = 0;
    std::string strData;
};

struct PhotoMetadata {
    std::string strExif;  // the TIFF block of the first readable "Exif" segment
    int nOrientation = 1;  // what that block says, 1..8
    bool bTurned = false;  // the picture was turned upright on load
    bool bSidesSwapped = false;  // by a quarter turn
    std::string strIcc;    // the whole profile, put together from its chunks
    std::vector<std::string> xmp;  // XMP segments as they came, signature included
    std::string strIptc;   // an APP13 segment holding only the IPTC record; empty: none
    std::vector<std::string> comments;  // COM segments as they came
    // JFIF density: unit 0 none (an aspect ratio), 1 dots per inch, 2 per centimetre.
    uint8_t nDensityUnit = 0;
    uint16_t nXDensity = 1;
    uint16_t nYDensity = 1;
    // Segments that were there but could not be used, for a note to the user.
    bool bExifUnreadable = false;
    bool bIccUnreadable = false;
    bool bXmpUnreadable = false;  // the main packet is no XML
    bool bCapped = false;         // more than kMaxMetadataBytes: the rest was left out
};

// What one photo's metadata may hold in all: enough for any camera's, not for a file made
// of stray segments.
inline constexpr size_t kMaxMetadataBytes = size_t(16) << 20;

// Sorts the APP1, APP2, APP13 and COM segments of a file, in file order.
PhotoMetadata GatherMetadata(const std::vector<JpegSegment>& segments);

// The APP1 segments to write after the JFIF marker for a picture of the given size
// (EXIF first, then XMP). The ICC profile goes out through the library's own chunking, the
// IPTC and comment segments after it.
std::vector<JpegSegment> ExifAndXmpSegments(const PhotoMetadata& metadata, int nWidth, int nHeight, bool bDropGps);

// The IPTC segment and the comments, to write after the ICC profile.
std::vector<JpegSegment> IptcAndCommentSegments(const PhotoMetadata& metadata);

// Turning the picture upright also turns its density and its XMP orientation.
void NoteTurnedUpright(PhotoMetadata* pMetadata, bool bSwapsSides);
