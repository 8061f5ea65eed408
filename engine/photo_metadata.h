// What a photo carries besides its pixels, sorted from the file's application segments,
// and the segments a save writes back.
//
// Kept: the EXIF block (orientation, pixel sizes and thumbnail brought up to date), the
// ICC colour profile when it describes RGB, the XMP packet with its extensions, and the
// JFIF density. Everything else in APP1 and APP2 is left behind.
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
    std::string strIcc;    // the whole profile, put together from its chunks
    std::vector<std::string> xmp;  // XMP segments as they came, signature included
    // JFIF density: unit 0 none (an aspect ratio), 1 dots per inch, 2 per centimetre.
    uint8_t nDensityUnit = 0;
    uint16_t nXDensity = 1;
    uint16_t nYDensity = 1;
    // Segments that were there but could not be used, for a note to the user.
    bool bExifUnreadable = false;
    bool bIccUnreadable = false;
};

// Sorts the APP1 and APP2 segments of a file, in file order.
PhotoMetadata GatherMetadata(const std::vector<JpegSegment>& segments);

// The APP1 segments to write after the JFIF marker for a picture of the given size
// (EXIF first, then XMP). The ICC profile goes out through the library's own chunking.
std::vector<JpegSegment> ExifAndXmpSegments(const PhotoMetadata& metadata, int nWidth, int nHeight, bool bDropGps);

// Turning the picture upright also turns its density and its XMP orientation.
void NoteTurnedUpright(PhotoMetadata* pMetadata, bool bSwapsSides);
