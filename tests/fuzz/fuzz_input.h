// Shared by the fuzz targets: the input as a file (the readers take paths) and what the
// programs do with a picture once it has been read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/decoded_picture.h"
#include "picture/dib_image.h"

class CImageEngine;

// Writes the input to this process's own temporary file and returns its path.
const std::string& InputFile(const uint8_t* pData, size_t nSize);

// Runs one effect, picked from the input, over the source picture and saves the result
// as a JPEG to /dev/null, as the window does after a load.
void ProcessAndSave(CImageEngine& engine, const uint8_t* pData, size_t nSize);

// The body of a reader's target: a refusal always says why, a success never does; a
// picture read goes through ProcessAndSave.
void FuzzPictureReader(const uint8_t* pData, size_t nSize,
                       std::unique_ptr<DibImage> (*pfnRead)(const std::string&, std::string*));

// The body of a target for a decoder from memory: the same promises, and a picture goes
// through the engine with the metadata it carried.
void FuzzDecoder(const uint8_t* pData, size_t nSize,
                 DecodedPicture (*pfnDecode)(const uint8_t*, size_t, const DecodeRequest&));

// Decoding cost grows with the declared size; the fuzzer's budget keeps each run short.
inline constexpr int64_t kFuzzMaxPixels = int64_t(1) << 20;
