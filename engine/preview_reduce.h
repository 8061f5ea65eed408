// The preview's reduction: area averaging straight from the working picture's bottom-up
// rows into a small upright 32-bit image, without any full-size copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

// Which source pixels each output pixel averages: output column i covers source columns
// [columnStart[i], columnEnd[i]), output row j source rows (top-down) [rowStart[j], rowEnd[j]).
// Both run forward without gaps going back, never empty.
struct PreviewSpans {
    std::vector<int> columnStart, columnEnd, rowStart, rowEnd;
    int OutWidth() const { return static_cast<int>(columnStart.size()); }
    int OutHeight() const { return static_cast<int>(rowStart.size()); }
};

// The whole picture into nOutWidth × nOutHeight; enlarging repeats pixels.
PreviewSpans FittedSpans(int nWidth, int nHeight, int nOutWidth, int nOutHeight);
// A fixed scale of nNum / nDen output pixels per source pixel, from source pixel
// (nFirstX, nFirstY) (top-down) on: at 1 / 1 each output pixel is a source pixel, at 2 / 1
// each source pixel fills two by two output pixels. Spans past the picture's edge repeat
// its last pixels. Empty when the start lies outside the picture.
PreviewSpans ScaledSpans(int nWidth, int nHeight, int nFirstX, int nFirstY, int nNum, int nDen, int nOutWidth,
                         int nOutHeight);

// pOut receives the spans' top-down output rows of nOutStride bytes, each pixel as blue,
// green, red, 0xFF (the layout of a 32-bit RGB image on a little-endian machine). Each
// output pixel is the rounded mean of the source pixels it covers.
void ReducePreview(const uint8_t* pBits, int nWidth, int nHeight, const PreviewSpans& spans, uint8_t* pOut,
                   size_t nOutStride);
// The same for output rows [nFirst, nLast) only, on the calling thread, from rows given
// top-down by rowAt(y) (the row's first pixel): a caller that makes the rows band by band.
void ReduceRows(const PreviewSpans& spans, int nFirst, int nLast, const std::function<const uint8_t*(int)>& rowAt,
                uint8_t* pOut, size_t nOutStride);

// The whole picture fitted into nOutWidth × nOutHeight.
void ReducePreview(const uint8_t* pBits, int nWidth, int nHeight, uint8_t* pOut, int nOutWidth,
                   int nOutHeight, size_t nOutStride);
