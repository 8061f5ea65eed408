// A TIFF file's EXIF, as a JPEG carries it: the descriptive tags of its first directory
// (maker, model, date, orientation, resolution, artist, copyright) with its Exif and GPS
// directories, copied into a TIFF block of their own, every offset moved to the new place.
// The picture's own tags (strips, tiles, samples) stay behind, and so does a maker note,
// whose private offsets would point at the wrong bytes once moved.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The block, in the file's byte order; empty when the file has no Exif or GPS directory,
// is no classic TIFF, or its EXIF would not fit a JPEG's segment.
std::string ExifFromTiff(const uint8_t* pData, size_t nSize);
