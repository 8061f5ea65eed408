// TIFF pictures through libtiff's whole-picture reader: any layout it knows (grey, palette,
// RGB, YCbCr, CMYK; 1 to 16 bits), the first page, alpha over white, with the file's own
// orientation, ICC profile and XMP.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/decoded_picture.h"

DecodedPicture DecodeTiff(const uint8_t* pData, size_t nSize, const DecodeRequest& request);
