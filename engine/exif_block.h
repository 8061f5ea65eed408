// The TIFF structure of an EXIF block (the APP1 "Exif" segment after its six-byte name),
// walked only as far as the orientation, the pixel sizes, the thumbnail and the GPS block.
//
// A block counts as readable when its header and IFD0 lie whole inside it; an Exif, GPS or
// interoperability IFD that does not, or overlaps another, is left out with its pointer.
// Nothing here reads past the block's end.
#pragma once

#include <string>
#include <string_view>

struct ExifFacts {
    bool bReadable = false;
    int nOrientation = 1;  // 1..8; also 1 when the tag is missing or holds anything else
};

ExifFacts ReadExif(std::string_view tiff);

struct ExifEdit {
    int nOrientation = 0;  // the new orientation value; 0 leaves it as it is
    int nWidth = 0;        // the pixel-size tags, where present; 0 leaves them
    int nHeight = 0;
    bool bDropGps = false;  // removes the GPS pointers and clears what they pointed to
    bool bSwapResolution = false;  // the picture's sides were swapped: so are X and Y resolution
};

// The block edited, without its thumbnail (IFD1 and the bytes it points to are cleared, and
// the block ends where the last kept structure ends); empty when the block is unreadable.
std::string EditExif(std::string_view tiff, const ExifEdit& edit);
