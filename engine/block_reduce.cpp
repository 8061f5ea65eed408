/*
 * Shrinks a picture by averaging square blocks. One row of per-channel sums is reused for each
 * output row: cleared, filled from up to nFactor source rows, then divided by the number of pixels
 * really added.
 */
#include "engine/block_reduce.h"

#include <algorithm>
#include <cstdint>
#include <vector>

std::unique_ptr<DibImage> ReduceByBlocks(const DibImage& source, int nFactor)
{
    const int nWidth = source.Width(), nHeight = source.Height();
    // Rounded up, so a partial block still yields a pixel: width 10 by factor 4 gives 13 / 4 = 3.
    // nFactor must be at least 1.
    const int nOutWidth = (nWidth + nFactor - 1) / nFactor;
    const int nOutHeight = (nHeight + nFactor - 1) / nFactor;
    std::unique_ptr<DibImage> pOut = DibImage::CreateForOverwrite(nOutWidth, nOutHeight);
    if (!pOut)
        return nullptr;
    std::vector<uint32_t> sums(static_cast<size_t>(nOutWidth) * 3);
    for (int oy = 0; oy < nOutHeight; ++oy) {
        std::fill(sums.begin(), sums.end(), 0u);
        const int nTop = oy * nFactor;
        const int nRows = std::min(nFactor, nHeight - nTop);
        for (int y = nTop; y < nTop + nRows; ++y) {
            // Rows are counted from the top, memory rows from the bottom.
            const uint8_t* pIn = DibRow(source.Bits(), source.Stride(), nHeight - 1 - y);
            for (int x = 0; x < nWidth; ++x, pIn += 3) {
                uint32_t* pSum = &sums[static_cast<size_t>(x / nFactor) * 3];
                pSum[0] += pIn[0];
                pSum[1] += pIn[1];
                pSum[2] += pIn[2];
            }
        }
        uint8_t* pRow = DibRow(pOut->Bits(), pOut->Stride(), nOutHeight - 1 - oy);
        for (int ox = 0; ox < nOutWidth; ++ox) {
            // Blocks at the right and bottom edges hold fewer pixels; at width 10 and factor 4 the
            // third covers 2 columns. Adding half the count rounds the mean: sum 10 over 4 pixels
            // gives 12 / 4 = 3.
            const uint32_t nCount = static_cast<uint32_t>(std::min(nFactor, nWidth - ox * nFactor) * nRows);
            for (int c = 0; c < 3; ++c)
                pRow[ox * 3 + c] = static_cast<uint8_t>((sums[static_cast<size_t>(ox) * 3 + c] + nCount / 2) / nCount);
        }
    }
    return pOut;
}
