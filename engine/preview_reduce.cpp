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

namespace {

// Each output pixel averages the source pixels of its column span and its row span.
struct Spans {
    std::vector<int> start, end;
};

void ReduceSpans(const uint8_t* pBits, int nWidth, int nHeight, const Spans& columns, const Spans& rows,
                 uint8_t* pOut, size_t nOutStride)
{
    const size_t nStride = DibStride(nWidth);
    const int nOutWidth = static_cast<int>(columns.start.size());
    const int nOutHeight = static_cast<int>(rows.start.size());
    // Only the columns the spans reach are summed.
    const int nFirstColumn = columns.start.front();
    const size_t nRowBytes = static_cast<size_t>(columns.end.back() - nFirstColumn) * 3;

    // Output rows are independent: each band sums its own source rows.
    ForEachRowBand(nOutHeight, 4, [&](int nFirst, int nLast) {
        std::vector<uint32_t> sums(nRowBytes);
        for (int oy = nFirst; oy < nLast; ++oy) {
            // Output rows run top-down; picture row y sits in memory row nHeight - 1 - y.
            const int nTop = rows.start[oy];
            const int nBottom = rows.end[oy];
            std::fill(sums.begin(), sums.end(), 0u);
            for (int y = nTop; y < nBottom; ++y)
                AddRow(DibRow(pBits, nStride, nHeight - 1 - y) + static_cast<size_t>(nFirstColumn) * 3, sums.data(),
                       nRowBytes);

            const uint64_t nRows = static_cast<uint64_t>(nBottom - nTop);
            uint8_t* pDst = pOut + static_cast<size_t>(oy) * nOutStride;
            for (int ox = 0; ox < nOutWidth; ++ox, pDst += 4) {
                uint64_t nBlue = 0, nGreen = 0, nRed = 0;
                for (int x = columns.start[ox] - nFirstColumn; x < columns.end[ox] - nFirstColumn; ++x) {
                    nBlue += sums[3 * static_cast<size_t>(x)];
                    nGreen += sums[3 * static_cast<size_t>(x) + 1];
                    nRed += sums[3 * static_cast<size_t>(x) + 2];
                }
                const uint64_t nCount = nRows * static_cast<uint64_t>(columns.end[ox] - columns.start[ox]);
                pDst[0] = static_cast<uint8_t>((nBlue + nCount / 2) / nCount);
                pDst[1] = static_cast<uint8_t>((nGreen + nCount / 2) / nCount);
                pDst[2] = static_cast<uint8_t>((nRed + nCount / 2) / nCount);
                pDst[3] = 0xFF;
            }
        }
    });
}

Spans FittedSpans(int nOut, int nSource)
{
    Spans spans;
    spans.start.resize(static_cast<size_t>(nOut));
    spans.end.resize(static_cast<size_t>(nOut));
    for (int i = 0; i < nOut; ++i) {
        spans.start[i] = SpanStart(i, nOut, nSource);
        spans.end[i] = SpanEnd(i, nOut, nSource);
    }
    return spans;
}

// Output pixel i covers source pixels from nFirst + i * nDen / nNum on, never past nSource.
Spans ScaledSpans(int nOut, int nFirst, int nNum, int nDen, int nSource)
{
    Spans spans;
    spans.start.resize(static_cast<size_t>(nOut));
    spans.end.resize(static_cast<size_t>(nOut));
    for (int i = 0; i < nOut; ++i) {
        const int nStart = std::min(nSource - 1, nFirst + static_cast<int>(static_cast<int64_t>(i) * nDen / nNum));
        const int nEnd = std::min(nSource, nFirst + static_cast<int>(static_cast<int64_t>(i + 1) * nDen / nNum));
        spans.start[i] = nStart;
        spans.end[i] = std::max(nEnd, nStart + 1);
    }
    return spans;
}

}  // namespace

void ReducePreview(const uint8_t* pBits, int nWidth, int nHeight, uint8_t* pOut, int nOutWidth,
                   int nOutHeight, size_t nOutStride)
{
    if (nWidth < 1 || nHeight < 1 || nOutWidth < 1 || nOutHeight < 1)
        return;
    ReduceSpans(pBits, nWidth, nHeight, FittedSpans(nOutWidth, nWidth), FittedSpans(nOutHeight, nHeight), pOut,
                nOutStride);
}

void ReduceScaled(const uint8_t* pBits, int nWidth, int nHeight, int nFirstX, int nFirstY, int nNum, int nDen,
                  uint8_t* pOut, int nOutWidth, int nOutHeight, size_t nOutStride)
{
    if (nWidth < 1 || nHeight < 1 || nOutWidth < 1 || nOutHeight < 1 || nNum < 1 || nDen < 1 || nFirstX < 0 ||
        nFirstY < 0 || nFirstX >= nWidth || nFirstY >= nHeight)
        return;
    ReduceSpans(pBits, nWidth, nHeight, ScaledSpans(nOutWidth, nFirstX, nNum, nDen, nWidth),
                ScaledSpans(nOutHeight, nFirstY, nNum, nDen, nHeight), pOut, nOutStride);
}
