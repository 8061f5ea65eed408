// WebP pictures through libwebp: lossy and lossless, alpha over white, an animation's first
// frame, with their ICC profile, EXIF and XMP chunks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/decoded_picture.h"

DecodedPicture DecodeWebp(const uint8_t* pData, size_t nSize, const DecodeRequest& request);
