// The photo's metadata in and out of the JPEG library: which segments the decoder keeps,
// what they say, and the segments and density an encoder writes back.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "engine/photo_metadata.h"

// Before jpeg_read_header: keep the APP1, APP2, APP13 and comment segments whole.
void KeepMetadataMarkers(jpeg_decompress_struct* pInfo);

// After jpeg_read_header, before anything frees the kept segments. An allocation failure
// gives no metadata rather than an exception across the library.
PhotoMetadata ReadMetadataMarkers(const jpeg_decompress_struct& info);

// What a save writes besides the picture. Made before the encoder's jump point, so that
// no object of ours with a destructor lives while the library may jump.
struct MetadataToWrite {
    std::vector<JpegSegment> segments;  // APP1: EXIF, then XMP
    std::string strIcc;
    std::vector<JpegSegment> trailing;  // APP13 (IPTC) and comments, after the profile
    uint8_t nDensityUnit = 0;  // the library's defaults: no unit, 1 × 1
    uint16_t nXDensity = 1;
    uint16_t nYDensity = 1;
};

// For a picture of the given size; an allocation failure gives nothing to write.
MetadataToWrite PrepareMetadata(const PhotoMetadata& metadata, int nWidth, int nHeight, bool bDropGps);

// After jpeg_set_defaults: the density into the JFIF marker.
void SetJfifDensity(jpeg_compress_struct* pInfo, const MetadataToWrite& metadata);

// After jpeg_start_compress, before the first row: the segments, then the ICC profile in
// the library's own chunks.
void WriteMetadataMarkers(jpeg_compress_struct* pInfo, const MetadataToWrite& metadata);
