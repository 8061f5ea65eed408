// HEIC, HEIF and AVIF pictures through libheif: the primary picture, its turns and mirrors,
// its EXIF, XMP and ICC profile; deeper samples reduced to 8 bits, alpha over white.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/decoded_picture.h"

DecodedPicture DecodeHeif(const uint8_t* pData, size_t nSize, const DecodeRequest& request);
