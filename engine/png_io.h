// PNG pictures through libpng: any depth and colour type, to 8-bit colour over white, with
// their ICC profile, EXIF (eXIf) and XMP (iTXt).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/decoded_picture.h"

DecodedPicture DecodePng(const uint8_t* pData, size_t nSize, const DecodeRequest& request);
