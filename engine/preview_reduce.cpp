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

// The clones' resolver runs while the loader relocates, before ThreadSanitizer's runtime is
// set up: that build takes the plain loop.
#if defined(__SANITIZE_THREAD__)
#define LUMETTO_ROW_CLONES
#else
#define LUMETTO_ROW_CLONES __attribute__((target_clones("avx2", "default")))
#endif

// Adds one source row, or two (pNext not null), into the column sums: flat loops the compiler
// vectorises, inlined into each clone below (neither compiler clones a template).
template <typename Sum>
inline __attribute__((always_inline)) void AddRowsTo(const uint8_t* pRow, const uint8_t* pNext, Sum* pSums,
                                                     size_t nBytes)
{
    if (pNext) {
        for (size_t i = 0; i < nBytes; ++i)
            pSums[i] = static_cast<Sum>(pSums[i] + (pRow[i] + pNext[i]));
    } else {
        for (size_t i = 0; i < nBytes; ++i)
            pSums[i] = static_cast<Sum>(pSums[i] + pRow[i]);
    }
}

LUMETTO_ROW_CLONES void AddRows(const uint8_t* pRow, const uint8_t* pNext, uint16_t* pSums, size_t nBytes)
{
    AddRowsTo(pRow, pNext, pSums, nBytes);
}

LUMETTO_ROW_CLONES void AddRows(const uint8_t* pRow, const uint8_t* pNext, uint32_t* pSums, size_t nBytes)
{
    AddRowsTo(pRow, pNext, pSums, nBytes);
}

template <typename Sum>
void ReduceRowsSummingIn(const PreviewSpans& spans, int nFirst, int nLast,
                         const std::function<const uint8_t*(int)>& rowAt, uint8_t* pOut, size_t nOutStride)
{
    const int nOutWidth = spans.OutWidth();
    // Only the columns the spans reach are summed.
    const int nFirstColumn = spans.columnStart.front();
    const size_t nRowBytes = static_cast<size_t>(spans.columnEnd.back() - nFirstColumn) * 3;
    const size_t nSkip = static_cast<size_t>(nFirstColumn) * 3;
    std::vector<Sum> sums(nRowBytes);
    for (int oy = nFirst; oy < nLast; ++oy) {
        const int nTop = spans.rowStart[oy];
        const int nBottom = spans.rowEnd[oy];
        std::fill(sums.begin(), sums.end(), Sum(0));
        int y = nTop;
        for (; y + 1 < nBottom; y += 2)
            AddRows(rowAt(y) + nSkip, rowAt(y + 1) + nSkip, sums.data(), nRowBytes);
        if (y < nBottom)
            AddRows(rowAt(y) + nSkip, nullptr, sums.data(), nRowBytes);

        const uint64_t nRows = static_cast<uint64_t>(nBottom - nTop);
        uint8_t* pDst = pOut + static_cast<size_t>(oy) * nOutStride;
        for (int ox = 0; ox < nOutWidth; ++ox, pDst += 4) {
            uint64_t nBlue = 0, nGreen = 0, nRed = 0;
            for (int x = spans.columnStart[ox] - nFirstColumn; x < spans.columnEnd[ox] - nFirstColumn; ++x) {
                nBlue += sums[3 * static_cast<size_t>(x)];
                nGreen += sums[3 * static_cast<size_t>(x) + 1];
                nRed += sums[3 * static_cast<size_t>(x) + 2];
            }
            const uint64_t nCount = nRows * static_cast<uint64_t>(spans.columnEnd[ox] - spans.columnStart[ox]);
            pDst[0] = static_cast<uint8_t>((nBlue + nCount / 2) / nCount);
            pDst[1] = static_cast<uint8_t>((nGreen + nCount / 2) / nCount);
            pDst[2] = static_cast<uint8_t>((nRed + nCount / 2) / nCount);
            pDst[3] = 0xFF;
        }
    }
}

}  // namespace

void ReduceRows(const PreviewSpans& spans, int nFirst, int nLast, const std::function<const uint8_t*(int)>& rowAt,
                uint8_t* pOut, size_t nOutStride)
{
    if (spans.columnStart.empty())
        return;
    int nMostRows = 0;
    for (int oy = nFirst; oy < nLast; ++oy)
        nMostRows = std::max(nMostRows, spans.rowEnd[oy] - spans.rowStart[oy]);
    // Column sums of up to 257 rows fit 16 bits: half the memory each added row passes over.
    if (nMostRows <= 257)
        ReduceRowsSummingIn<uint16_t>(spans, nFirst, nLast, rowAt, pOut, nOutStride);
    else
        ReduceRowsSummingIn<uint32_t>(spans, nFirst, nLast, rowAt, pOut, nOutStride);
}

void ReducePreview(const uint8_t* pBits, int nWidth, int nHeight, const PreviewSpans& spans, uint8_t* pOut,
                   size_t nOutStride)
{
    if (spans.columnStart.empty() || spans.rowStart.empty())
        return;
    const size_t nStride = DibStride(nWidth);
    // Output rows are independent: each band sums its own source rows. Picture row y sits
    // in memory row nHeight - 1 - y.
    const std::function<const uint8_t*(int)> rowAt = [&](int y) { return DibRow(pBits, nStride, nHeight - 1 - y); };
    ForEachRowBand(spans.OutHeight(), 4,
                   [&](int nFirst, int nLast) { ReduceRows(spans, nFirst, nLast, rowAt, pOut, nOutStride); });
}

PreviewSpans FittedSpans(int nWidth, int nHeight, int nOutWidth, int nOutHeight)
{
    PreviewSpans spans;
    if (nWidth < 1 || nHeight < 1 || nOutWidth < 1 || nOutHeight < 1)
        return spans;
    auto fill = [](std::vector<int>& starts, std::vector<int>& ends, int nOut, int nSource) {
        starts.resize(static_cast<size_t>(nOut));
        ends.resize(static_cast<size_t>(nOut));
        for (int i = 0; i < nOut; ++i) {
            starts[i] = SpanStart(i, nOut, nSource);
            ends[i] = SpanEnd(i, nOut, nSource);
        }
    };
    fill(spans.columnStart, spans.columnEnd, nOutWidth, nWidth);
    fill(spans.rowStart, spans.rowEnd, nOutHeight, nHeight);
    return spans;
}

PreviewSpans ScaledSpans(int nWidth, int nHeight, int nFirstX, int nFirstY, int nNum, int nDen, int nOutWidth,
                         int nOutHeight)
{
    PreviewSpans spans;
    if (nWidth < 1 || nHeight < 1 || nOutWidth < 1 || nOutHeight < 1 || nNum < 1 || nDen < 1 || nFirstX < 0 ||
        nFirstY < 0 || nFirstX >= nWidth || nFirstY >= nHeight)
        return spans;
    // Output pixel i covers source pixels from nFirst + i * nDen / nNum on, never past nSource.
    auto fill = [&](std::vector<int>& starts, std::vector<int>& ends, int nOut, int nFirst, int nSource) {
        starts.resize(static_cast<size_t>(nOut));
        ends.resize(static_cast<size_t>(nOut));
        for (int i = 0; i < nOut; ++i) {
            const int nStart = std::min(nSource - 1, nFirst + static_cast<int>(static_cast<int64_t>(i) * nDen / nNum));
            const int nEnd = std::min(nSource, nFirst + static_cast<int>(static_cast<int64_t>(i + 1) * nDen / nNum));
            starts[i] = nStart;
            ends[i] = std::max(nEnd, nStart + 1);
        }
    };
    fill(spans.columnStart, spans.columnEnd, nOutWidth, nFirstX, nWidth);
    fill(spans.rowStart, spans.rowEnd, nOutHeight, nFirstY, nHeight);
    return spans;
}

void ReducePreview(const uint8_t* pBits, int nWidth, int nHeight, uint8_t* pOut, int nOutWidth,
                   int nOutHeight, size_t nOutStride)
{
    ReducePreview(pBits, nWidth, nHeight, FittedSpans(nWidth, nHeight, nOutWidth, nOutHeight), pOut, nOutStride);
}
