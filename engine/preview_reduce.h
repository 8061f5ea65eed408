// The preview's reduction: area averaging straight from the working picture's bottom-up
// rows into a small upright 32-bit image, without any full-size copy.
#pragma once

#include <cstddef>
#include <cstdint>

// pOut receives nOutHeight top-down rows of nOutStride bytes, each pixel as blue, green,
// red, 0xFF (the layout of a 32-bit RGB image on a little-endian machine). Each output
// pixel is the rounded mean of the source pixels it covers; enlarging repeats pixels.
void ReducePreview(const uint8_t* pBits, int nWidth, int nHeight, uint8_t* pOut, int nOutWidth,
                   int nOutHeight, size_t nOutStride);

// The same at a fixed scale of nNum / nDen output pixels per source pixel, from source
// pixel (nFirstX, nFirstY) (top-down) on: at 1 / 1 each output pixel is a source pixel, at
// 2 / 1 each source pixel fills two by two output pixels. Spans past the picture's edge
// repeat its last pixels.
void ReduceScaled(const uint8_t* pBits, int nWidth, int nHeight, int nFirstX, int nFirstY, int nNum, int nDen,
                  uint8_t* pOut, int nOutWidth, int nOutHeight, size_t nOutStride);
