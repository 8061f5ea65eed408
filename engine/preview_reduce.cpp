#include "engine/preview_reduce.h"

#include <algorithm>
#include <vector>

#include "picture/row_bands.h"
#include "picture/dib_layout.h"

namespace {

// First source index covered by output index i of n, over a source of size s.
inline int SpanStart(int i, int n, int s)
{
    return static_cast<int>(static_cast<int64_t>(i) * s / n);
}

// The covered source range [start, end), never empty, so enlarging repeats pixels.
inline int SpanEnd(int i, int n, int s)
{
    const int nStart = SpanStart(i, n, s);
    const int nEnd = SpanStart(i + 1, n, s);
    return nEnd > nStart ? nEnd : nStart + 1;
}

// Adds one source row into the column sums; a flat loop the compiler vectorises.
__attribute__((target_clones("avx2", "default"))) void AddRow(const uint8_t* pRow, uint32_t* pSums,
                                                                size_t nBytes)
{
    for (size_t i = 0; i < nBytes; ++i)
        pSums[i] += pRow[i];
}

}  // namespace

void ReducePreview(const uint8_t* pBits, int nWidth, int nHeight, uint8_t* pOut, int nOutWidth,
                   int nOutHeight, size_t nOutStride)
{
    if (nWidth < 1 || nHeight < 1 || nOutWidth < 1 || nOutHeight < 1)
        return;
    const size_t nStride = DibStride(nWidth);
    const size_t nRowBytes = static_cast<size_t>(nWidth) * 3;

    std::vector<int> columnStart(static_cast<size_t>(nOutWidth));
    std::vector<int> columnEnd(static_cast<size_t>(nOutWidth));
    for (int ox = 0; ox < nOutWidth; ++ox) {
        columnStart[ox] = SpanStart(ox, nOutWidth, nWidth);
        columnEnd[ox] = SpanEnd(ox, nOutWidth, nWidth);
    }

    // Output rows are independent: each band sums its own source rows.
    ForEachRowBand(nOutHeight, 4, [&](int nFirst, int nLast) {
        std::vector<uint32_t> sums(nRowBytes);
        for (int oy = nFirst; oy < nLast; ++oy) {
            // Output rows run top-down; picture row y sits in memory row nHeight - 1 - y.
            const int nTop = SpanStart(oy, nOutHeight, nHeight);
            const int nBottom = SpanEnd(oy, nOutHeight, nHeight);
            std::fill(sums.begin(), sums.end(), 0u);
            for (int y = nTop; y < nBottom; ++y)
                AddRow(DibRow(pBits, nStride, nHeight - 1 - y), sums.data(), nRowBytes);

            const uint64_t nRows = static_cast<uint64_t>(nBottom - nTop);
            uint8_t* pDst = pOut + static_cast<size_t>(oy) * nOutStride;
            for (int ox = 0; ox < nOutWidth; ++ox, pDst += 4) {
                uint64_t nBlue = 0, nGreen = 0, nRed = 0;
                for (int x = columnStart[ox]; x < columnEnd[ox]; ++x) {
                    nBlue += sums[3 * static_cast<size_t>(x)];
                    nGreen += sums[3 * static_cast<size_t>(x) + 1];
                    nRed += sums[3 * static_cast<size_t>(x) + 2];
                }
                const uint64_t nCount = nRows * static_cast<uint64_t>(columnEnd[ox] - columnStart[ox]);
                pDst[0] = static_cast<uint8_t>((nBlue + nCount / 2) / nCount);
                pDst[1] = static_cast<uint8_t>((nGreen + nCount / 2) / nCount);
                pDst[2] = static_cast<uint8_t>((nRed + nCount / 2) / nCount);
                pDst[3] = 0xFF;
            }
        }
    });
}
