// Pictures in the formats other than JPEG, written by the tests with the formats' own
// libraries: PNG, WebP, TIFF and HEIC, with the metadata each format holds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

struct Rgba {
    uint8_t r, g, b, a;
};

// Pixel (x, y), y = 0 at the top, as stored.
using RgbaAt = std::function<Rgba(int, int)>;

// What a file carries besides its pixels; empty parts are left out.
struct FileMetadata {
    std::string strExif;  // a TIFF block, as after a JPEG's "Exif\0\0"
    std::string strXmp;   // the XML packet alone
    std::string strIcc;
    // A HEIF colour description as code points, in place of a profile: primaries, transfer.
    int nNclxPrimaries = 0;
    int nNclxTransfer = 0;
};

enum class PngLayout { Rgba8, Rgb16, Palette, Grey8 };
// A palette file takes its colours from the pixels (at most 256 of them).
bool WriteTestPng(const std::string& strPath, int nWidth, int nHeight, const RgbaAt& pixel, PngLayout layout,
                  const FileMetadata& metadata = {});

// nFrames above 1 makes an animation whose later frames are the first one inverted.
bool WriteTestWebp(const std::string& strPath, int nWidth, int nHeight, const RgbaAt& pixel, bool bLossless,
                   const FileMetadata& metadata = {}, int nFrames = 1);

// nBits 8 or 16, samples high byte first repeated for 16; nPages above 1 adds pages of another
// colour after the first; alpha as unassociated alpha when bAlpha.
bool WriteTestTiff(const std::string& strPath, int nWidth, int nHeight, const RgbaAt& pixel, int nBits, bool bAlpha,
                   int nOrientation = 1, const FileMetadata& metadata = {}, int nPages = 1);

// Lossy HEIC (x265) at quality 90 with the given irot/imir orientation (1..8 as EXIF counts).
bool WriteTestHeic(const std::string& strPath, int nWidth, int nHeight, const RgbaAt& pixel, int nOrientation = 1,
                   const FileMetadata& metadata = {});
