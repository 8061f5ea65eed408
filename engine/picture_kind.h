// Which format a file holds, told by its first bytes, and which file names the programs
// take as pictures to open.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class PictureKind { Jpeg, Heif, Png, Webp, Tiff, Bmp, Ppm, Unknown };

// From the file's first bytes (at least kKindBytes of them when the file has them).
inline constexpr size_t kKindBytes = 12;
PictureKind KindOfBytes(const uint8_t* pData, size_t nSize);
// Unknown also when the file cannot be read.
PictureKind KindOfFile(const std::string& strPath);

// The formats the programs open, for messages.
inline constexpr const char* kFormatsOpened = "JPEG, HEIC/HEIF, PNG, WebP, TIFF, BMP, PPM";
// "not a picture Lumetto can open (JPEG, …)"
std::string NotAPictureMessage();

// Whether a name found in a folder walk is a photo to take: JPEG, HEIC/HEIF/AVIF, PNG,
// WebP and TIFF by their extensions, in any letter case.
bool IsPhotoName(const std::string& strName);
